/*
 * Implements the classic-locale text helpers declared in the header. All four number readers share
 * one template that imitates stream extraction without building a stream. split and split_to_ints
 * share one cutting template and differ only in how each piece is appended. Trimming and
 * case-insensitive comparison test bytes against ASCII directly, and shown_path escapes control
 * and layout-changing characters for display. format_size, format_now and to_string write through
 * string streams imbued with the classic locale, so the process locale never changes their output.
 */
#include "core/utils/string_utils.h"

#include <algorithm>
#include <ctime>
#include <iomanip>
#include <limits>
#include <sstream>
#include <type_traits>

namespace utils {
namespace string_utils {

char _facet_struct::do_decimal_point() const { return decimal_separator; }

char _facet_struct::do_thousands_sep() const { return thousands_separator; }

std::string _facet_struct::do_grouping() const
{
    // A grouping of "\3" means every group is three digits long, since the last size repeats. With
    // a separator of 0 the base numpunct<char> grouping is used, which is empty, so no grouping
    // happens.
    return thousands_separator != 0 ? std::string(1, '\3') : std::numpunct<char>::do_grouping();
}

namespace {

// The classic locale's white space; the C library's isspace would follow the process locale.
bool is_classic_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only 'a' to 'z' change; bytes from 0x80 pass through as they are.
char classic_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads one integer as formatted stream extraction in the classic locale does (libstdc++'s
// rules, including the wrap of a negative text read as unsigned), without building a stream:
// the grid's sort reads numbers per comparison.
template <typename Integer>
Integer extract(const char* text)
{
    using magnitude_type = std::uint64_t;
    while (is_classic_space(*text))
        ++text;
    bool negative = false;
    // Only one sign is taken. "+-5" reaches the digit test with '-' and gives 0.
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // No digit after the optional sign gives 0; for example "px12", "-" and "" all give 0.
    if (*text < '0' || *text > '9')
        return 0;

    magnitude_type magnitude = 0;
    bool overflow = false;
    // Digits after an overflow are still consumed, and the magnitude stays at its last value that
    // fit.
    for (; *text >= '0' && *text <= '9'; ++text) {
        const auto digit = static_cast<magnitude_type>(*text - '0');
        // The test is the same as magnitude * 10 + digit > max, written so that it cannot wrap
        // itself.
        if (magnitude > (std::numeric_limits<magnitude_type>::max() - digit) / 10)
            overflow = true;
        else
            magnitude = magnitude * 10 + digit;
    }

    if constexpr (std::is_signed_v<Integer>) {
        const auto max = static_cast<magnitude_type>(std::numeric_limits<Integer>::max());
        // For int, "-2147483648" has magnitude 2147483648, which is above max 2147483647, so it
        // takes min. That is the same value, reached without negating an out-of-range number.
        if (negative)
            return overflow || magnitude > max ? std::numeric_limits<Integer>::min()
                                               : static_cast<Integer>(-static_cast<Integer>(magnitude));
        // For int, "3000000000" gives 2147483647.
        return overflow || magnitude > max ? std::numeric_limits<Integer>::max() : static_cast<Integer>(magnitude);
    } else {
        static_assert(sizeof(Integer) == sizeof(magnitude_type), "unsigned reading is 64-bit only");
        if (overflow)
            return std::numeric_limits<Integer>::max();
        // A negative text wraps modulo 2^64: "-1" gives 18446744073709551615.
        return negative ? static_cast<Integer>(-magnitude) : static_cast<Integer>(magnitude);
    }
}

template <typename Piece, typename Append>
bool cut(const std::string& text, const std::string& separator, std::vector<Piece>& out, Append append)
{
    // The output is cleared even when the text is empty, so it never keeps old pieces.
    out.clear();
    if (text.empty())
        return false;
    std::string::size_type start = 0;
    // An empty separator would be found at every position without moving on.
    if (!separator.empty()) {
        // For example, "a,,b," cut at "," gives "a", "", "b". The trailing empty piece is dropped
        // because start then equals the text size. ",a" gives "", "a".
        for (auto found = text.find(separator); found != std::string::npos;
             found = text.find(separator, start)) {
            append(out, text.substr(start, found - start));
            start = found + separator.size();
        }
    }
    // With an empty separator this appends the whole text as the only piece.
    if (start < text.size())
        append(out, text.substr(start));
    return true;
}

// The length of the UTF-8 form of a C1 control (U+0080 to U+009F), a bidirectional control (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) or a line or paragraph separator (U+2028,
// U+2029) at `at`, with its code point; 0 for none. Shown as they are, they end a log line early
// or turn the rest of it around.
std::size_t code_point_to_escape(const std::string& text, std::size_t at, unsigned& code_point /*out*/)
{
    const auto byte = [&](std::size_t offset) -> unsigned {
        // Bytes past the end read as 0. No test accepts 0, so a sequence cut off at the end of the
        // text is never escaped.
        return at + offset < text.size() ? static_cast<unsigned char>(text[at + offset]) : 0u;
    };
    const bool c1 = byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F;
    const bool arabic_mark = byte(0) == 0xD8 && byte(1) == 0x9C;
    if (c1 || arabic_mark) {
        // For example, C2 85 decodes to (0x02 << 6) | 0x05 = 0x85, and D8 9C decodes to (0x18 <<
        // 6) | 0x1C = 0x61C.
        code_point = ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        return 2;
    }
    const bool marks = byte(1) == 0x80 && (byte(2) == 0x8E || byte(2) == 0x8F);
    const bool separators = byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9);
    const bool embedding = byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE;
    const bool isolate = byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9;
    if (byte(0) == 0xE2 && (marks || separators || embedding || isolate)) {
        // For example, E2 80 AE decodes to 0x2000 | 0x2E = 0x202E, and E2 81 A6 decodes to 0x2000
        // | 0x40 | 0x26 = 0x2066.
        code_point = ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        return 3;
    }
    return 0;
}

} // namespace

int to_int(const char* text, std::size_t length, int default_value)
{
    if (length == 0 || text == nullptr)
        return default_value;
    // extract reads until the first non-digit, so the text must end in a non-digit byte such as
    // the terminating zero.
    return extract<int>(text);
}

std::int32_t to_long(const char* text, std::size_t length)
{
    if (length == 0 || text == nullptr)
        return -1;
    return extract<std::int32_t>(text);
}

std::uint64_t to_uint64(const char* text, std::size_t length, std::uint64_t default_value)
{
    if (length == 0 || text == nullptr)
        return default_value;
    return extract<std::uint64_t>(text);
}

std::int64_t to_int64(const char* text, std::size_t length)
{
    if (length == 0 || text == nullptr)
        return 0;
    return extract<std::int64_t>(text);
}

std::string to_string(const int& value)
{
    std::ostringstream out;
    // The classic locale keeps the global locale from adding digit grouping, for example "1234"
    // rather than "1,234".
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool split(const std::string& text, const std::string& separator, std::vector<std::string>& pieces)
{
    return cut(text, separator, pieces,
               [](std::vector<std::string>& out, std::string piece) { out.push_back(std::move(piece)); });
}

bool split_to_ints(const std::string& text, const std::string& separator, std::vector<int>& values)
{
    return cut(text, separator, values, [](std::vector<int>& out, const std::string& piece) {
        // For example, "1,x,3" gives 1, 0, 3.
        out.push_back(to_int(piece.c_str(), piece.size(), 0));
    });
}

void trim_left(std::string& text)
{
    std::string::size_type first = 0;
    while (first < text.size() && is_classic_space(text[first]))
        ++first;
    text.erase(0, first);
}

void trim_right(std::string& text)
{
    auto end = text.size();
    while (end > 0 && is_classic_space(text[end - 1]))
        --end;
    text.erase(end);
}

int compare_no_case(const std::string& a, const std::string& b)
{
    const auto shorter = std::min(a.size(), b.size());
    for (std::string::size_type i = 0; i < shorter; ++i) {
        // Casting to signed char makes bytes from 0x80 negative: 0xE9 becomes -23 and sorts before
        // 'A' (65). "abc" against "ABD" gives -1.
        const auto left = static_cast<signed char>(classic_upper(a[i]));
        const auto right = static_cast<signed char>(classic_upper(b[i]));
        if (left != right)
            return left < right ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string shown_path(const std::string& path)
{
    const auto plain = [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '\\'; };
    // 0xC2, 0xD8 and 0xE2 lead the only sequences escaped as code points.
    if (std::all_of(path.begin(), path.end(),
                    [&](unsigned char c) { return plain(c) && c != 0xC2 && c != 0xD8 && c != 0xE2; }))
        return path;
    static const char digits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(path.size() + 8);
    for (std::size_t at = 0; at < path.size();) {
        unsigned code_point = 0;
        if (const std::size_t length = code_point_to_escape(path, at, code_point)) {
            // Four hex digits are enough because the largest code point escaped here is 0x2069.
            shown += { '\\', 'u', digits[code_point >> 12], digits[(code_point >> 8) & 0xF],
                       digits[(code_point >> 4) & 0xF], digits[code_point & 0xF] };
            at += length;
            continue;
        }
        const char c = path[at++];
        const auto byte = static_cast<unsigned char>(c);
        // A lead byte 0xC2, 0xD8 or 0xE2 that does not begin an escaped sequence counts as plain
        // and is copied as it is.
        if (plain(byte))
            shown += c;
        else if (c == '\\')
            shown += "\\\\";
        else if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else
            shown += { '\\', 'x', digits[byte >> 4], digits[byte & 0xF] };
    }
    return shown;
}

std::string format_size(unsigned long long bytes, int precision)
{
    static const char* const units[] = { "B", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB" };
    constexpr std::size_t unit_count = sizeof units / sizeof units[0];

    auto value = static_cast<double>(bytes);
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < unit_count) {
        // 0.0009765625 is exactly 1/1024, so each step divides without rounding. At precision 2,
        // 1536 becomes 1.5, giving "1.50 KB". Values stop growing units at YB, and 1023 stays
        // "1023.00 B".
        value *= 0.0009765625;
        ++unit;
    }

    std::ostringstream out;
    // The facet is created with a reference count of 0, so the new locale owns and deletes it.
    out.imbue(std::locale(std::locale::classic(), new _facet_struct(0, '.')));
    out << std::fixed << std::setprecision(precision) << value << ' ' << units[unit];
    return out.str();
}

std::string format_now(const char* format)
{
    if (format == nullptr || *format == '\0')
        return std::string();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // A time with no local form gives "" rather than a partial text.
    if (localtime_r(&now, &local) == nullptr)
        return std::string();
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, format);
    return out.str();
}

} // namespace string_utils
} // namespace utils
