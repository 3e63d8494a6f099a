/*
 * Tests the string helpers under `su`: length-bounded integer parsers, split and split_to_ints,
 * trimming, ASCII case-insensitive compare, path escaping for display, the digit-grouping facet,
 * byte-size formatting and time formatting. Small wrappers pass each std::string with its own
 * length to the parsers. stream_extraction is a classic-locale istream reading that the parsers
 * must match on fixed and pseudo-random texts. The grouping_global_locale fixture replaces the
 * process-wide locale for one test and restores it in TearDown, so the tests that use it show the
 * helpers ignore the global locale.
 */
#include "core/utils/string_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace su = utils::string_utils;

namespace {

// Passes the string's size as the length, so an empty std::string takes the default branch;
// default_value is used only for zero length, as the tests below show.
int read_int(const std::string& text, int default_value = 0)
{
    return su::to_int(text.c_str(), text.size(), default_value);
}
// to_long takes no default; for zero length it answers -1, while to_int64 answers 0.
std::int32_t read_long(const std::string& text) { return su::to_long(text.c_str(), text.size()); }
std::uint64_t read_uint64(const std::string& text, std::uint64_t default_value = 0)
{
    return su::to_uint64(text.c_str(), text.size(), default_value);
}
std::int64_t read_int64(const std::string& text) { return su::to_int64(text.c_str(), text.size()); }

// Gives the expected value for a parser: formatted extraction of the same integer type from the
// same text.
template <typename Integer>
Integer stream_extraction(const std::string& text)
{
    std::istringstream in(text);
    // Imbued before reading so a global locale with grouping cannot change how digits are read.
    in.imbue(std::locale::classic());
    // Starts at 0, and a failed extraction also stores 0, so non-numeric text yields 0 whether or
    // not anything was read.
    Integer value = 0;
    in >> value;
    return value;
}

std::vector<std::string> pieces_of(const std::string& text, const std::string& separator)
{
    // Seeded with a stale entry so each expectation also shows split replaces the output rather
    // than appending to it.
    std::vector<std::string> pieces { "stale" };
    su::split(text, separator, pieces);
    return pieces;
}

// A process locale that groups digits and writes ',' as the decimal point, as a user's
// desktop locale may; the helpers must not follow it.
class grouping_global_locale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // std::locale::global returns the locale it replaces, which is kept so TearDown can put it
        // back; the facet takes '.' as group separator and ',' as decimal point.
        previous_ = std::locale::global(std::locale(std::locale::classic(), new su::_facet_struct('.', ',')));
    }
    // The global locale outlives the test, so without this restore it would change every later
    // test in the process.
    void TearDown() override { std::locale::global(previous_); }

private:
    // Global locale in force before SetUp, restored in TearDown.
    std::locale previous_;
};

// True when `text` has the shape of `pattern`, where '#' stands for any decimal digit.
bool has_shape(const std::string& text, const std::string& pattern)
{
    // Unequal lengths never match, which also rejects trailing text after the pattern.
    if (text.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool matches = pattern[i] == '#' ? text[i] >= '0' && text[i] <= '9' : text[i] == pattern[i];
        if (!matches)
            return false;
    }
    return true;
}

// Writes value in fixed notation through a stream whose only non-classic part is
// su::_facet_struct, so separator and decimal come from the facet alone; 1234567 with ',', '.' and
// precision 0 gives "1,234,567".
std::string grouped(double value, char separator, char decimal, int precision)
{
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new su::_facet_struct(separator, decimal)));
    out << std::fixed << std::setprecision(precision) << value;
    return out.str();
}

} // namespace

TEST(string_utils_numbers, empty_text_gives_the_default)
{
    EXPECT_EQ(su::to_int("", 0, 7), 7);
    // to_long gives -1 for zero length, unlike to_int64 below, which gives 0.
    EXPECT_EQ(su::to_long("", 0), -1);
    EXPECT_EQ(su::to_uint64("", 0, 99), 99u);
    EXPECT_EQ(su::to_int64("", 0), 0);
    // Only the length decides emptiness.
    EXPECT_EQ(su::to_int("42", 0, 7), 7);
    // A null pointer with a nonzero length also gives the default, so the pointer is never read.
    EXPECT_EQ(su::to_int(nullptr, 5, 7), 7);
    EXPECT_EQ(su::to_long(nullptr, 5), -1);
}

TEST(string_utils_numbers, reads_leading_number_and_stops_at_other_characters)
{
    // Leading classic white space and one sign are skipped; reading stops at the first non-digit,
    // so "1,000" gives 1 and "0x10" gives 0 because no hex prefix is read.
    EXPECT_EQ(read_int(" 42"), 42);
    EXPECT_EQ(read_int("\t\n\v\f\r 7"), 7);
    EXPECT_EQ(read_int("12px"), 12);
    EXPECT_EQ(read_int("+0012"), 12);
    EXPECT_EQ(read_int("-5 6"), -5);
    EXPECT_EQ(read_int("1,000"), 1);
    EXPECT_EQ(read_int("0x10"), 0);
    // Values beyond 32 bits come through whole in the 64-bit readers.
    EXPECT_EQ(read_int64("-9000000000"), -9000000000LL);
    EXPECT_EQ(read_uint64("5368709120"), 5368709120ULL);
}

// Text with at least one character but no number reads as 0; the default is kept only for zero
// length.
TEST(string_utils_numbers, non_numeric_text_gives_zero_not_the_default)
{
    EXPECT_EQ(read_int("x", 7), 0);
    EXPECT_EQ(read_int("-", 7), 0);
    EXPECT_EQ(read_int("- 5", 7), 0);
    EXPECT_EQ(read_int("--5", 7), 0);
    // White space alone is non-empty text, so it gives 0 and not the default 7.
    EXPECT_EQ(read_int(" ", 7), 0);
    // Byte 0xA0 is not classic white space, so it stops the read before the digit.
    EXPECT_EQ(read_int("\xa0" "5", 7), 0);
    EXPECT_EQ(read_long("abc"), 0);
    EXPECT_EQ(read_uint64("abc", 99), 0u);
    EXPECT_EQ(read_int64("abc"), 0);
}

TEST(string_utils_numbers, overflow_gives_the_limit_of_the_type)
{
    // 2147483648 is one past the int maximum and clamps to it; reading does not wrap.
    EXPECT_EQ(read_int("2147483648"), std::numeric_limits<int>::max());
    EXPECT_EQ(read_int("-2147483649"), std::numeric_limits<int>::min());
    // The exact minimum is in range, not an overflow.
    EXPECT_EQ(read_int("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(read_int("99999999999999999999999999"), std::numeric_limits<int>::max());
    // Signed 32-bit even where long is 64-bit.
    EXPECT_EQ(read_long("4294967295"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(read_long("-3000000000"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(read_int64("9223372036854775808"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(read_int64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // One below the int64 minimum clamps to that minimum.
    EXPECT_EQ(read_int64("-9223372036854775809"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(read_uint64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    // One past the uint64 maximum clamps to it.
    EXPECT_EQ(read_uint64("18446744073709551616"), std::numeric_limits<std::uint64_t>::max());
}

TEST(string_utils_numbers, reads_exactly_as_classic_stream_extraction)
{
    // Hand-picked edges first: lone and double signs, leading zeros, each type's limits and values
    // one past them.
    std::vector<std::string> texts { "0", "-0", "+", "+-5", "007", " -5", "2147483647", "-2147483648",
                                     "4294967296", "9223372036854775807", "-9223372036854775807",
                                     "18446744073709551615", "-18446744073709551615",
                                     "-18446744073709551616", "123456789012345678901234567890" };
    // A fixed seed makes the random texts the same on every run, so a failure can be repeated.
    std::mt19937_64 random(20240131);
    // Signs, digits, white space and one letter, so random texts hit the sign, stop and skip
    // rules.
    const std::string alphabet = " +-0123456789x\t";
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        // Lengths run 1 to 24 characters, enough to overflow even 64 bits.
        const auto length = 1 + random() % 24;
        for (std::size_t j = 0; j < length; ++j)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
        // Full-range signed and unsigned 64-bit texts, which mostly overflow the 32-bit readers.
        texts.push_back(std::to_string(static_cast<std::int64_t>(random())));
        texts.push_back(std::to_string(random()));
    }
    for (const auto& text : texts) {
        // The default 7 is never used here because no text is empty; streaming the text names the
        // failing input.
        EXPECT_EQ(read_int(text, 7), stream_extraction<int>(text)) << '"' << text << '"';
        EXPECT_EQ(read_long(text), stream_extraction<std::int32_t>(text)) << '"' << text << '"';
        EXPECT_EQ(read_int64(text), stream_extraction<std::int64_t>(text)) << '"' << text << '"';
        EXPECT_EQ(read_uint64(text), stream_extraction<std::uint64_t>(text)) << '"' << text << '"';
    }
}

TEST_F(grouping_global_locale, numbers_stay_classic_whatever_the_process_locale)
{
    EXPECT_EQ(su::to_string(1234567), "1234567");
    EXPECT_EQ(su::to_string(-42), "-42");
    EXPECT_EQ(su::to_string(std::numeric_limits<int>::min()), "-2147483648");
    // Reading stops at '.', the classic result, though the fixture's locale uses '.' as its group
    // separator.
    EXPECT_EQ(read_int("1.234"), 1);
    // 1536 / 1024 = 1.5, written with '.' and no grouping in spite of the global locale.
    EXPECT_EQ(su::format_size(1536, 2), "1.50 KB");
    EXPECT_EQ(su::format_size(1023, 2), "1023.00 B");
}

TEST(string_utils_split, cuts_at_every_separator_keeping_inner_empty_pieces)
{
    EXPECT_EQ(pieces_of("a//b", "/"), (std::vector<std::string> { "a", "", "b" }));
    EXPECT_EQ(pieces_of("/a", "/"), (std::vector<std::string> { "", "a" }));
    // A trailing separator adds no empty piece, unlike a leading one; "a//" keeps the one empty
    // piece between its two separators.
    EXPECT_EQ(pieces_of("a/", "/"), (std::vector<std::string> { "a" }));
    EXPECT_EQ(pieces_of("a//", "/"), (std::vector<std::string> { "a", "" }));
    // A lone separator yields only the empty piece before it.
    EXPECT_EQ(pieces_of("/", "/"), (std::vector<std::string> { "" }));
    EXPECT_EQ(pieces_of("abc", "/"), (std::vector<std::string> { "abc" }));
    // A separator of several characters is matched whole, so ", " removes the space too.
    EXPECT_EQ(pieces_of("1, 2", ", "), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(pieces_of("Tarvoline/Config/Version", "/"),
              (std::vector<std::string> { "Tarvoline", "Config", "Version" }));
}

TEST(string_utils_split, empty_text_returns_false_and_empties_the_output)
{
    std::vector<std::string> pieces { "stale" };
    // Empty text returns false and clears the vector, even one holding stale entries.
    EXPECT_FALSE(su::split("", "/", pieces));
    EXPECT_TRUE(pieces.empty());
    std::vector<int> values { 1, 2 };
    EXPECT_FALSE(su::split_to_ints("", ",", values));
    EXPECT_TRUE(values.empty());
    // A later non-empty split returns true and fills the cleared vector.
    EXPECT_TRUE(su::split("a/b", "/", pieces));
    EXPECT_EQ(pieces.size(), 2u);
}

TEST(string_utils_split, empty_separator_gives_the_whole_text)
{
    // With an empty separator there is nothing to cut at, so the whole text is the only piece.
    EXPECT_EQ(pieces_of("a/b", ""), (std::vector<std::string> { "a/b" }));
}

TEST(string_utils_split, split_to_ints_reads_every_piece_with_zero_for_empty)
{
    std::vector<int> values;
    // Each call replaces the earlier values: the second result has three entries, not six.
    EXPECT_TRUE(su::split_to_ints("10,20,30", ",", values));
    EXPECT_EQ(values, (std::vector<int> { 10, 20, 30 }));
    EXPECT_TRUE(su::split_to_ints("10,,30", ",", values));
    EXPECT_EQ(values, (std::vector<int> { 10, 0, 30 }));
    // Pieces are read like to_int: leading space skipped, "x" gives 0, "-3px" gives -3; the
    // trailing ',' adds no fourth value, matching split.
    EXPECT_TRUE(su::split_to_ints(" 5,x,-3px,", ",", values));
    EXPECT_EQ(values, (std::vector<int> { 5, 0, -3 }));
}

TEST(string_utils_trim, removes_classic_white_space_at_each_end)
{
    std::string text = "\r\n\t x \v\f";
    su::trim_left(text);
    // trim_left leaves the white space at the right end alone.
    EXPECT_EQ(text, "x \v\f");
    su::trim_right(text);
    EXPECT_EQ(text, "x");

    // Text made only of white space becomes empty from either side.
    std::string blank = " \t\r\n ";
    su::trim_left(blank);
    EXPECT_EQ(blank, "");
    blank = " \t\r\n ";
    su::trim_right(blank);
    EXPECT_EQ(blank, "");

    // A non-breaking space of an 8-bit code page is not classic white space.
    std::string latin = "\xa0x\xa0";
    su::trim_left(latin);
    su::trim_right(latin);
    EXPECT_EQ(latin, "\xa0x\xa0");
}

TEST(string_utils_compare_no_case, ignores_ascii_case_and_orders_prefixes_first)
{
    // The result is exactly -1, 0 or 1, not a byte difference.
    EXPECT_EQ(su::compare_no_case("Zeta", "alpha"), 1);
    EXPECT_EQ(su::compare_no_case("b", "B"), 0);
    EXPECT_EQ(su::compare_no_case("abc", "ABC"), 0);
    // After 'B' equals 'b', the shorter string sorts first.
    EXPECT_EQ(su::compare_no_case("B", "ba"), -1);
    EXPECT_EQ(su::compare_no_case("ab", "abc"), -1);
    EXPECT_EQ(su::compare_no_case("", "a"), -1);
    EXPECT_EQ(su::compare_no_case("yes", "Yes"), 0);
    // '[' (0x5B) sorts after 'a' because 'a' is compared as 'A' (0x41).
    EXPECT_EQ(su::compare_no_case("[", "a"), 1);
}

TEST(string_utils_compare_no_case, high_bytes_are_negative_and_not_case_mapped)
{
    // Bytes compare as signed char, so 0xC3 is below any ASCII byte such as 'z'.
    EXPECT_EQ(su::compare_no_case("\xc3\xa9", "z"), -1);
    // 0x80 is the lowest signed char value, below 0x7f.
    EXPECT_EQ(su::compare_no_case("\x80", "\x7f"), -1);
    // 0xff is -1 as a signed char, above 0x80.
    EXPECT_EQ(su::compare_no_case("\xff", "\x80"), 1);
    // UTF-8 "é" and "É" differ: only 'a'-'z' change case.
    EXPECT_NE(su::compare_no_case("\xc3\xa9", "\xc3\x89"), 0);
    // The NULs are inside each string, so the compare runs on the std::string length and does not
    // stop at a terminator.
    EXPECT_EQ(su::compare_no_case(std::string("a\0b", 3), std::string("A\0B", 3)), 0);
}

// A right-to-left override in a name would show the rest of its log line reversed, and a C1
// control ends the line for some viewers.
TEST(string_utils_shown_path, c1_controls_and_bidirectional_formats_show_as_their_code_points)
{
    EXPECT_EQ(su::shown_path("/a/report\xE2\x80\xAE" "fdp.exe"), "/a/report\\u202e" "fdp.exe");
    EXPECT_EQ(su::shown_path("next\xC2\x85line"), "next\\u0085line");
    EXPECT_EQ(su::shown_path("\xC2\x80|\xC2\x9F|\x1b\xC2\x9B" "2J"), "\\u0080|\\u009f|\\x1b\\u009b" "2J");
    const std::vector<std::pair<std::string, std::string>> formats = {
        {"\xE2\x80\xAA", "\\u202a"}, {"\xE2\x80\xAB", "\\u202b"}, {"\xE2\x80\xAC", "\\u202c"},
        {"\xE2\x80\xAD", "\\u202d"}, {"\xE2\x80\xAE", "\\u202e"}, {"\xE2\x81\xA6", "\\u2066"},
        {"\xE2\x81\xA7", "\\u2067"}, {"\xE2\x81\xA8", "\\u2068"}, {"\xE2\x81\xA9", "\\u2069"},
        {"\xD8\x9C", "\\u061c"},     {"\xE2\x80\x8E", "\\u200e"}, {"\xE2\x80\x8F", "\\u200f"},
        {"\xE2\x80\xA8", "\\u2028"}, {"\xE2\x80\xA9", "\\u2029"}};
    // Each format code sits between ASCII letters, so the escape must leave its neighbours
    // untouched.
    for (const auto& format : formats)
        EXPECT_EQ(su::shown_path("x" + format.first + "y"), "x" + format.second + "y");

    // Other UTF-8 beside them, and bytes that are no UTF-8, stay as they are.
    const std::string kept = "caf\xC3\xA9 \xC2\xA0\xE2\x80\xAF\xE2\x82\xAC\xE2\x81\xA5 \xD8\xA7 \x85\xC2 \xE2\x80";
    // A lone 0x85 byte stays raw although the two-byte form is escaped: matching works on whole
    // UTF-8 sequences, not single bytes.
    EXPECT_EQ(su::shown_path(kept), kept);
    EXPECT_EQ(su::shown_path("\xC3\xA9\xE2\x80\xAE\xC3\xA9"), "\xC3\xA9\\u202e\xC3\xA9");
    // Newline and backslash take C-style escapes, with the backslash doubled so an escape in the
    // output cannot come from the input's own text.
    EXPECT_EQ(su::shown_path("a\nb\\c"), "a\\nb\\\\c");
}

TEST(string_utils_facet, groups_by_three_only_with_a_separator)
{
    EXPECT_EQ(grouped(1234567, ',', '.', 0), "1,234,567");
    // A separator of 0 turns grouping off.
    EXPECT_EQ(grouped(1234567, 0, '.', 0), "1234567");
    EXPECT_EQ(grouped(1234.5, ',', '.', 1), "1,234.5");
    // ',' as the decimal point with no grouping.
    EXPECT_EQ(grouped(1234.5, 0, ',', 2), "1234,50");
    // Three digits or fewer get no separator.
    EXPECT_EQ(grouped(999, ',', '.', 0), "999");
}

TEST(string_utils_format_size, writes_value_and_unit_with_the_precision)
{
    EXPECT_EQ(su::format_size(0, 2), "0.00 B");
    EXPECT_EQ(su::format_size(1023, 2), "1023.00 B");
    EXPECT_EQ(su::format_size(1024, 2), "1.00 KB");
    EXPECT_EQ(su::format_size(1536, 2), "1.50 KB");
    // 1048575 bytes is 1023.999 KB, which rounds to 1024.00 yet stays in KB: the unit is chosen
    // before rounding.
    EXPECT_EQ(su::format_size(1024 * 1024 - 1, 2), "1024.00 KB");
    EXPECT_EQ(su::format_size(1024 * 1024, 2), "1.00 MB");
    EXPECT_EQ(su::format_size(5368709120ULL, 2), "5.00 GB");
    // 2^50 bytes is exactly one PB.
    EXPECT_EQ(su::format_size(1ULL << 50, 2), "1.00 PB");
    // The uint64 maximum is just under 2^64 bytes, 16 EB, and rounds to 16.00.
    EXPECT_EQ(su::format_size(std::numeric_limits<std::uint64_t>::max(), 2), "16.00 EB");
    // Precision 0 rounds 1.5 KB to 2.
    EXPECT_EQ(su::format_size(1536, 0), "2 KB");
    EXPECT_EQ(su::format_size(0, 1), "0.0 B");
    // 10^9 / 1024^2 = 953.674..., written with three places in MB.
    EXPECT_EQ(su::format_size(1000000000, 3), "953.674 MB");
}

TEST(string_utils_format_now, writes_the_current_local_time_in_the_format)
{
    const char* format = "%Y-%m-%d %H:%M:%S";
    const auto expected_at = [format](std::time_t when) {
        std::tm local {};
        // localtime_r fills the caller's struct, so the expected text does not depend on shared
        // state in localtime.
        localtime_r(&when, &local);
        char text[64] = {};
        std::strftime(text, sizeof text, format, &local);
        return std::string(text);
    };
    const auto before = std::time(nullptr);
    const auto now = su::format_now(format);
    const auto after = std::time(nullptr);
    EXPECT_TRUE(has_shape(now, "####-##-## ##:##:##")) << now;
    // The call may cross a second boundary, so the text from either clock reading is accepted.
    EXPECT_TRUE(now == expected_at(before) || now == expected_at(after)) << now;

    EXPECT_TRUE(has_shape(su::format_now("%Y%m%d"), "########"));
    // '%%' writes one '%' and literal text passes through.
    EXPECT_TRUE(has_shape(su::format_now("log %% %Y."), "log % ####."));
    // An empty or null format gives an empty string.
    EXPECT_EQ(su::format_now(""), "");
    EXPECT_EQ(su::format_now(nullptr), "");
}
