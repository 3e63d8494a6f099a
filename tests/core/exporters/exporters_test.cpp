/*
 * Tests the CSV, XML and Excel exporters behind data::data_exporter by writing real files into
 * temporary folders and reading them back. Each export follows one order: set_file_name, optional
 * column names and options, open, cells through operator<< with end_row after each row, then
 * close. The result of close reports whether the file was written in full. XML output is parsed
 * back through parsed_xml, and readable_by_any_xml_reader checks the raw bytes against XML 1.0's
 * character rules. Failure cases use a missing folder, /dev/full and a file size cap.
 */
#include "core/data/data_exporter.h"
#include "core/data/data_table.h"

#include "support/file_size_cap.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <rapidxml/rapidxml.hpp>

#include <boost/filesystem.hpp>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using test_support::temp_folder;
using xml_node = rapidxml::xml_node<char>;

// Nine names. The XML cells never use the first one, so at most eight cells get a name.
const std::vector<std::string> nine_names { "Id",   "Name",  "Path",  "Size", "Time",
                                            "Kind", "Other", "Extra", "Last" };

// Rows as the export command sends them: each cell through operator<<, then the end of row.
void export_rows(data::data_exporter& exporter, const std::vector<std::vector<std::string>>& rows)
{
    // Rows may differ in length, and nothing here pads them to the column count.
    for (const auto& row : rows) {
        for (const auto& cell : row)
            exporter << cell.c_str();
        exporter.end_row();
    }
}

// A saved XML file parsed back, with the helpers the checks need.
class parsed_xml {
public:
    // rapidxml parses in place and keeps pointers into the buffer, so text_ must live and stay put
    // as long as document_. That is why both are members and the copy is made before parsing.
    explicit parsed_xml(const boost::filesystem::path& file)
    {
        const std::string content = temp_folder::read(file);
        text_.assign(content.begin(), content.end());
        // rapidxml needs a terminating zero after the text.
        text_.push_back('\0');
        // parse_declaration_node keeps the <?xml ...?> declaration as the first node, so root()
        // returns it and the data element is its next sibling.
        document_.parse<rapidxml::parse_declaration_node>(text_.data());
    }

    const rapidxml::xml_document<char>& document() const { return document_; }
    const xml_node* root() const { return document_.first_node(); }

    static std::string attribute(const xml_node* node, const char* name)
    {
        const auto* found = node->first_attribute(name);
        // "<missing>" keeps an absent attribute apart from one present with an empty value.
        return found ? std::string(found->value(), found->value_size()) : "<missing>";
    }
    static std::vector<std::string> attribute_names(const xml_node* node)
    {
        std::vector<std::string> names;
        for (const auto* a = node->first_attribute(); a; a = a->next_attribute())
            names.emplace_back(a->name(), a->name_size());
        return names;
    }
    static std::vector<const xml_node*> children(const xml_node* node, const char* name)
    {
        std::vector<const xml_node*> found;
        // Only direct children with the given name, in document order.
        for (const auto* child = node->first_node(name); child; child = child->next_sibling(name))
            found.push_back(child);
        return found;
    }

private:
    std::vector<char> text_;
    rapidxml::xml_document<char> document_;
};

TEST(csv_export, writes_plain_cells_unchanged_and_quotes_the_others)
{
    temp_folder folder;
    data::csv_exporter exporter;
    exporter.set_file_name((folder.path() / "out.csv").string());
    exporter.set_column_names(nine_names);
    ASSERT_TRUE(exporter.open());
    // Cells with a comma or a double quote are quoted, with quotes doubled. Leading spaces and
    // empty cells are written as they are. Column names are set, but no header line appears.
    export_rows(exporter, { { "a.txt", "12", "/x" }, { "b, c.txt" }, { " d ", "", "\"e\"", "4" } });
    // Numbers go through operator<< too and come out as their digits.
    exporter << 1536 << "KB";
    exporter.end_row();
    const char* no_text = nullptr;
    // A null const char* becomes an empty cell.
    exporter << std::string("s") << no_text << "t";
    exporter.end_row();
    ASSERT_TRUE(exporter.close());
    EXPECT_EQ(temp_folder::read(folder.path() / "out.csv"),
              "a.txt,12,/x\n\"b, c.txt\"\n d ,,\"\"\"e\"\"\",4\n1536,KB\ns,,t\n");
}

TEST(csv_export, empty_table_gives_empty_file_or_header_alone)
{
    temp_folder folder;
    data::csv_exporter exporter;
    exporter.set_file_name((folder.path() / "out.csv").string());
    exporter.set_column_names({ "Name", "Size" });
    ASSERT_TRUE(exporter.open());
    ASSERT_TRUE(exporter.close());
    // Without set_header, an export with no rows writes an empty file.
    EXPECT_EQ(temp_folder::read(folder.path() / "out.csv"), "");

    // Options set between exports apply from the next open.
    exporter.set_header(true);
    exporter.set_separator(";");
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a", "1" } });
    ASSERT_TRUE(exporter.close());
    EXPECT_EQ(temp_folder::read(folder.path() / "out.csv"), "Name;Size\na;1\n");
}

TEST(csv_export, each_export_replaces_the_file_and_starts_a_fresh_row)
{
    temp_folder folder;
    // The older content is longer than the new, so any leftover tail would show if open did not
    // truncate.
    const auto file = folder.write("out.csv", "an older and much longer file content\n");
    data::csv_exporter exporter;
    exporter.set_file_name(file.string());
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "first", "x" } });
    ASSERT_TRUE(exporter.close());
    EXPECT_EQ(temp_folder::read(file), "first,x\n");

    ASSERT_TRUE(exporter.open());
    exporter << "left" << "unfinished";
    // Reopening drops the row left without end_row, so neither "left" nor "unfinished" appears.
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "second", "y" } });
    ASSERT_TRUE(exporter.close());
    EXPECT_EQ(temp_folder::read(file), "second,y\n");
}

TEST(csv_export, failures_are_reported)
{
    temp_folder folder;
    data::csv_exporter exporter;
    exporter.set_file_name((folder.path() / "missing" / "out.csv").string());
    // open fails when the folder does not exist. close then also reports failure, and no folder is
    // created.
    EXPECT_FALSE(exporter.open());
    EXPECT_FALSE(exporter.close());
    EXPECT_FALSE(boost::filesystem::exists(folder.path() / "missing"));

    if (!boost::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    exporter.set_file_name("/dev/full");
    // /dev/full accepts the open; writes fail only when data reaches the device.
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a", "b" } });
    // The row may still sit in the buffer until close, so close must report the failed flush.
    EXPECT_FALSE(exporter.close()) << "a full disk is not a finished export";
}

// A table too large for the stream's buffer fails on a write long before the close.
TEST(csv_export, a_write_failing_before_the_close_keeps_its_reason)
{
    // At 15 bytes per line ("file.txt,12345" plus newline), 100000 rows come to about 1.5 MB, far
    // more than a stream buffer holds.
    const std::vector<std::vector<std::string>> rows(100000, { "file.txt", "12345" });
    if (boost::filesystem::exists("/dev/full")) {
        data::csv_exporter exporter;
        exporter.set_file_name("/dev/full");
        ASSERT_TRUE(exporter.open());
        export_rows(exporter, rows);
        EXPECT_FALSE(exporter.close());
        // failure() keeps the system's text for the failed write instead of a generic message from
        // close.
        EXPECT_EQ(exporter.failure(), "No space left on device");
    }

    temp_folder folder;
    data::csv_exporter exporter;
    exporter.set_file_name((folder.path() / "out.csv").string());
    test_support::file_size_cap limit;
    // The cap is set before open, so it applies to this file's writes.
    ASSERT_TRUE(limit.cap(4096));
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, rows);
    EXPECT_FALSE(exporter.close());
    limit.lift();
    EXPECT_EQ(exporter.failure(), "File too large");
}

TEST(xml_export, layout_reads_back_with_counts_and_names)
{
    temp_folder folder;
    const auto file = folder.path() / "out.xml";
    data::xml_exporter exporter;
    exporter.set_file_name(file.string());
    exporter.set_column_names(nine_names);
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a.txt", "12" }, { "b.txt", "7", "SIZE" }, { "c.txt" } });
    ASSERT_TRUE(exporter.close());

    const std::string text = temp_folder::read(file);
    // The declaration must be the exact first line, double-quoted, with encoding utf-8.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u) << text;
    parsed_xml xml(file);
    const xml_node* table = xml.root()->next_sibling();
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->name(), "Table");
    EXPECT_EQ(parsed_xml::attribute_names(table), std::vector<std::string>({ "ColumnCount", "RowCount" }));
    // ColumnCount is the widest row, 3 from ("b.txt", "7", "SIZE"), not the nine names.
    EXPECT_EQ(parsed_xml::attribute(table, "ColumnCount"), "3");
    EXPECT_EQ(parsed_xml::attribute(table, "RowCount"), "3");

    const auto rows = parsed_xml::children(table, "Row");
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::vector<std::string>> expected { { "a.txt", "12" }, { "b.txt", "7", "SIZE" }, { "c.txt" } };
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(parsed_xml::attribute_names(rows[r]), std::vector<std::string>({ "Count" }));
        // Count numbers rows from 1.
        EXPECT_EQ(parsed_xml::attribute(rows[r], "Count"), std::to_string(r + 1));
        const auto cells = parsed_xml::children(rows[r], "Data");
        ASSERT_EQ(cells.size(), expected[r].size());
        for (std::size_t c = 0; c < cells.size(); ++c) {
            EXPECT_EQ(parsed_xml::attribute_names(cells[c]), std::vector<std::string>({ "name", "value" }));
            // The first cell of a row is named by the list's second name.
            EXPECT_EQ(parsed_xml::attribute(cells[c], "name"), nine_names[c + 1]);
            EXPECT_EQ(parsed_xml::attribute(cells[c], "value"), expected[r][c]);
        }
    }
}

TEST(xml_export, special_characters_survive_the_round_trip)
{
    temp_folder folder;
    const auto file = folder.path() / "out.xml";
    const std::string awkward = "a \"b\" 'c' <d> & e";
    data::xml_exporter exporter;
    exporter.set_file_name(file.string());
    // The second name labels the only cell, so names are escaped just as values are.
    exporter.set_column_names({ "Id", awkward });
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { awkward } });
    ASSERT_TRUE(exporter.close());
    parsed_xml xml(file);
    const xml_node* cell = xml.document().first_node("Table")->first_node("Row")->first_node("Data");
    EXPECT_EQ(parsed_xml::attribute(cell, "name"), awkward);
    EXPECT_EQ(parsed_xml::attribute(cell, "value"), awkward);
}

TEST(xml_export, values_as_element_text_when_attributes_are_off)
{
    temp_folder folder;
    const auto file = folder.path() / "out.xml";
    const std::string awkward = "a <b> & \"c\"";
    data::xml_exporter exporter;
    exporter.set_file_name(file.string());
    // The first name is empty because no cell ever uses it.
    exporter.set_column_names({ "", "Name", "Size" });
    // Values become element text, and each cell keeps only its name attribute.
    exporter.set_values_as_attributes(false);
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { awkward, "12" } });
    ASSERT_TRUE(exporter.close());
    parsed_xml xml(file);
    const auto cells = parsed_xml::children(xml.document().first_node("Table")->first_node("Row"), "Data");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(parsed_xml::attribute_names(cells[0]), std::vector<std::string>({ "name" }));
    EXPECT_EQ(parsed_xml::attribute(cells[0], "name"), "Name");
    // rapidxml decodes the entities, so the text reads back unescaped.
    EXPECT_EQ(std::string(cells[0]->value(), cells[0]->value_size()), awkward);
    EXPECT_EQ(std::string(cells[1]->value(), cells[1]->value_size()), "12");
}

// Whether every byte sequence is UTF-8 of a character XML 1.0 may hold, and no carriage return is
// raw (a reader turns it into a line feed): what any conforming reader needs to take the file.
bool readable_by_any_xml_reader(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. A continuation byte or anything from 0xF8 up gives 0 and is rejected, as
        // is a sequence cut off by the end.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        std::uint32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Each following byte must have the form 10xxxxxx.
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code each length may encode. For example, 0xC0 0x80 decodes to 0, which is
        // below 0x80, so it is rejected as overlong.
        const std::uint32_t shortest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // Also rejected: codes above U+10FFFF, surrogates, U+FFFE and U+FFFF, a raw CR, and
        // control characters other than tab and LF.
        if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE
            || code == 0xFFFF || code == '\r' || (code < 0x20 && code != '\t' && code != '\n'))
            return false;
        i += length;
    }
    return true;
}

TEST(export_formats, line_ends_come_back_and_bad_bytes_become_replacement_characters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // Each pair holds the cell as exported and the value a reader must see after parsing. Tab, CR
    // and LF survive, while control bytes and invalid byte sequences turn into replacement
    // characters.
    const std::vector<std::pair<std::string, std::string>> cells = {
        { "tab\there", "tab\there" },
        { "cr\rlf\nend", "cr\rlf\nend" },
        { "bell\x07", "bell" + replacement },
        { "\xFF\xFE raw", replacement + replacement + " raw" },
        { "not a character \xEF\xBF\xBE", "not a character " + replacement },
        { "cut \xE6\x97", "cut " + replacement + replacement },
        { "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80" },
    };
    std::vector<std::string> row;
    for (const auto& cell : cells)
        row.push_back(cell.first);

    temp_folder folder;
    data::xml_exporter xml_out;
    data::excel_exporter excel_out;
    for (data::data_exporter* exporter : std::vector<data::data_exporter*> { &xml_out, &excel_out }) {
        const auto file = folder.path() / ("out." + exporter->format_name());
        exporter->set_file_name(file.string());
        // The column names carry a tab and a control byte, to check that names are cleaned the
        // same way as values.
        exporter->set_column_names({ "Id", "Name\tTab", "\x01" });
        ASSERT_TRUE(exporter->open());
        export_rows(*exporter, { row, { "next row" } });
        ASSERT_TRUE(exporter->close());

        const std::string content = temp_folder::read(file);
        EXPECT_TRUE(readable_by_any_xml_reader(content)) << content;
        // Tab, CR and LF are written as character references, because a reader turns raw ones
        // inside attribute values into spaces and a raw CR into LF.
        EXPECT_NE(content.find("tab&#9;here"), std::string::npos) << content;
        EXPECT_NE(content.find("cr&#13;lf&#10;end"), std::string::npos) << content;

        parsed_xml parsed(file);
        std::vector<std::string> values;
        // The plain format puts Table at the top, while the workbook nests it inside Workbook and
        // Worksheet.
        const xml_node* table = exporter == &xml_out ? parsed.document().first_node("Table")
                                                     : parsed.document().first_node("Workbook")->first_node("Worksheet")->first_node("Table");
        const auto rows = parsed_xml::children(table, "Row");
        ASSERT_EQ(rows.size(), 2u);
        // Cells are Data elements in the plain format and Cell elements, holding a Data child, in
        // the workbook.
        const auto first = parsed_xml::children(rows[0], exporter == &xml_out ? "Data" : "Cell");
        for (const xml_node* cell : first) {
            if (exporter == &xml_out) {
                values.push_back(parsed_xml::attribute(cell, "value"));
            } else {
                const xml_node* data = cell->first_node("Data");
                values.emplace_back(data->value(), data->value_size());
            }
        }
        std::vector<std::string> expected;
        for (const auto& cell : cells)
            expected.push_back(cell.second);
        EXPECT_EQ(values, expected) << exporter->format_name();
        if (exporter == &xml_out) {
            // A cell takes the next name along, so the tab survives in the first cell's name and
            // the control-byte name on the second cell is replaced.
            EXPECT_EQ(parsed_xml::attribute(first[0], "name"), "Name\tTab");
            EXPECT_EQ(parsed_xml::attribute(first[1], "name"), replacement);
        }
    }
}

TEST(xml_export, second_export_of_an_empty_table_holds_nothing_of_the_first)
{
    temp_folder folder;
    const auto file = folder.path() / "out.xml";
    data::xml_exporter exporter;
    exporter.set_file_name(file.string());
    exporter.set_column_names(nine_names);
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "1", "2", "3", "4" }, { "5" }, { "6" } });
    ASSERT_TRUE(exporter.close());
    ASSERT_TRUE(exporter.open());
    // A second open and close with no rows must rewrite the file from scratch.
    ASSERT_TRUE(exporter.close());

    parsed_xml xml(file);
    const xml_node* table = xml.document().first_node("Table");
    ASSERT_NE(table, nullptr);
    // Both counts return to zero rather than keeping the first export's values.
    EXPECT_EQ(parsed_xml::attribute(table, "ColumnCount"), "0");
    EXPECT_EQ(parsed_xml::attribute(table, "RowCount"), "0");
    EXPECT_EQ(table->first_node(), nullptr);
    // Nothing follows Table, so nothing of the first export was appended.
    EXPECT_EQ(table->next_sibling(), nullptr);
}

TEST(xml_export, cells_outside_an_export_are_refused_and_failures_reported)
{
    temp_folder folder;
    data::xml_exporter exporter;
    exporter.set_file_name((folder.path() / "missing" / "out.xml").string());
    // operator<< before open throws logic_error instead of writing.
    EXPECT_THROW(exporter << "too early", std::logic_error);
    EXPECT_FALSE(exporter.close());

    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a" } });
    // open succeeded even for the missing folder, so the file is written only at close, which is
    // where the failure shows.
    EXPECT_FALSE(exporter.close()) << "a folder that doesn't exist";
    // After close, cells are refused again.
    EXPECT_THROW(exporter.write_cell("too late", 1), std::logic_error);

    if (!boost::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    exporter.set_file_name("/dev/full");
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a" } });
    EXPECT_FALSE(exporter.close()) << "a full disk is not a finished export";
}

TEST(excel_export, workbook_reads_back_with_namespaces_and_expanded_counts)
{
    temp_folder folder;
    const auto file = folder.path() / "out.xls";
    data::excel_exporter exporter;
    exporter.set_file_name(file.string());
    exporter.set_column_names(nine_names);
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a.txt", "12" }, { "b.txt", "7", "<SIZE>" } });
    ASSERT_TRUE(exporter.close());

    parsed_xml xml(file);
    EXPECT_EQ(xml.root()->type(), rapidxml::node_declaration);
    const xml_node* workbook = xml.document().first_node("Workbook");
    ASSERT_NE(workbook, nullptr);
    // The check covers the order of the attributes as well as their presence.
    EXPECT_EQ(parsed_xml::attribute_names(workbook),
              std::vector<std::string>({ "xmlns", "xmlns:o", "xmlns:x", "xmlns:ss", "xmlns:html" }));
    EXPECT_EQ(parsed_xml::attribute(workbook, "xmlns"), "urn:schemas-microsoft-com:office:spreadsheet");
    EXPECT_EQ(parsed_xml::attribute(workbook, "xmlns:o"), "urn:schemas-microsoft-com:office:office");
    EXPECT_EQ(parsed_xml::attribute(workbook, "xmlns:x"), "urn:schemas-microsoft-com:office:excel");
    EXPECT_EQ(parsed_xml::attribute(workbook, "xmlns:ss"), "urn:schemas-microsoft-com:office:spreadsheet");
    EXPECT_EQ(parsed_xml::attribute(workbook, "xmlns:html"), "http://www.w3.org/TR/REC-html40");

    const xml_node* worksheet = workbook->first_node("Worksheet");
    ASSERT_NE(worksheet, nullptr);
    EXPECT_EQ(parsed_xml::attribute(worksheet, "ss:Name"), "Sheet1");
    const xml_node* table = worksheet->first_node("Table");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(parsed_xml::attribute_names(table),
              std::vector<std::string>({ "x:FullColumns", "x:FullRows", "ss:ExpandedColumnCount", "ss:ExpandedRowCount" }));
    EXPECT_EQ(parsed_xml::attribute(table, "x:FullColumns"), "1");
    EXPECT_EQ(parsed_xml::attribute(table, "x:FullRows"), "1");
    // The expanded counts follow the data, not the names: the widest row has 3 cells, and there
    // are 2 rows.
    EXPECT_EQ(parsed_xml::attribute(table, "ss:ExpandedColumnCount"), "3");
    EXPECT_EQ(parsed_xml::attribute(table, "ss:ExpandedRowCount"), "2");

    const auto rows = parsed_xml::children(table, "Row");
    ASSERT_EQ(rows.size(), 2u);
    // Rows carry no attributes at all.
    EXPECT_EQ(rows[0]->first_attribute(), nullptr);
    const auto cells = parsed_xml::children(rows[1], "Cell");
    ASSERT_EQ(cells.size(), 3u);
    const std::vector<std::string> expected { "b.txt", "7", "<SIZE>" };
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const xml_node* value = cells[c]->first_node("Data");
        ASSERT_NE(value, nullptr);
        // Each cell is typed String, including the digits "7", and "<SIZE>" comes back unescaped.
        EXPECT_EQ(parsed_xml::attribute(value, "ss:Type"), "String");
        EXPECT_EQ(std::string(value->value(), value->value_size()), expected[c]);
    }
}

TEST(excel_export, empty_table_and_second_export)
{
    temp_folder folder;
    const auto file = folder.path() / "out.xls";
    data::excel_exporter exporter;
    // No column names are set, and the workbook is still written.
    exporter.set_file_name(file.string());
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "1", "2" }, { "3" } });
    ASSERT_TRUE(exporter.close());
    ASSERT_TRUE(exporter.open());
    ASSERT_TRUE(exporter.close());

    parsed_xml xml(file);
    const xml_node* table = xml.document().first_node("Workbook")->first_node("Worksheet")->first_node("Table");
    // Both counts reset to 0 on the second export, and the table has no rows.
    EXPECT_EQ(parsed_xml::attribute(table, "ss:ExpandedColumnCount"), "0");
    EXPECT_EQ(parsed_xml::attribute(table, "ss:ExpandedRowCount"), "0");
    EXPECT_EQ(table->first_node(), nullptr);

    if (!boost::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this machine";
    exporter.set_file_name("/dev/full");
    ASSERT_TRUE(exporter.open());
    export_rows(exporter, { { "a" } });
    EXPECT_FALSE(exporter.close());
}

// The export command's road: every cell of every table row, the same names for all formats.
TEST(export_formats, a_difference_table_exports_alike_in_all_three_formats)
{
    data::data_table table;
    std::vector<std::vector<std::string>> expected;
    for (int r = 1; r <= 3; ++r) {
        std::vector<std::string> values;
        // Each row has column_count cells, addressed from 1, with values such as "r1c1", so a
        // shifted cell would show.
        for (std::size_t c = 1; c <= data::data_table::column_count; ++c)
            values.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
        table.add_row_values(values);
        expected.push_back(values);
    }
    temp_folder folder;
    data::csv_exporter csv;
    data::xml_exporter xml;
    data::excel_exporter excel;
    std::vector<data::data_exporter*> exporters { &csv, &xml, &excel };
    for (data::data_exporter* exporter : exporters) {
        exporter->set_file_name((folder.path() / ("out." + exporter->format_name())).string());
        exporter->set_column_names(nine_names);
        ASSERT_TRUE(exporter->open());
        // Each data_row is sent cell by cell through operator<<, with cell indexes running from 1
        // to size().
        for (const data::data_row& row : table) {
            for (std::size_t c = 1; c <= row.size(); ++c)
                *exporter << row.cell(c);
            exporter->end_row();
        }
        ASSERT_TRUE(exporter->close()) << exporter->format_name();
    }

    std::string csv_expected;
    for (const auto& row : expected) {
        for (std::size_t c = 0; c < row.size(); ++c)
            csv_expected += (c ? "," : "") + row[c];
        csv_expected += "\n";
    }
    // format_name gives "CSV", "XML" and "EXCEL", which also name the files.
    EXPECT_EQ(temp_folder::read(folder.path() / "out.CSV"), csv_expected);

    parsed_xml plain(folder.path() / "out.XML");
    const auto plain_rows = parsed_xml::children(plain.document().first_node("Table"), "Row");
    parsed_xml workbook(folder.path() / "out.EXCEL");
    const auto sheet_rows = parsed_xml::children(
        workbook.document().first_node("Workbook")->first_node("Worksheet")->first_node("Table"), "Row");
    ASSERT_EQ(plain_rows.size(), expected.size());
    ASSERT_EQ(sheet_rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        const auto plain_cells = parsed_xml::children(plain_rows[r], "Data");
        const auto sheet_cells = parsed_xml::children(sheet_rows[r], "Cell");
        ASSERT_EQ(plain_cells.size(), expected[r].size());
        ASSERT_EQ(sheet_cells.size(), expected[r].size());
        for (std::size_t c = 0; c < expected[r].size(); ++c) {
            EXPECT_EQ(parsed_xml::attribute(plain_cells[c], "value"), expected[r][c]);
            const xml_node* data = sheet_cells[c]->first_node("Data");
            EXPECT_EQ(std::string(data->value(), data->value_size()), expected[r][c]);
        }
        // Nine names for eleven cells: the last two cells go without a name.
        EXPECT_EQ(parsed_xml::attribute(plain_cells[7], "name"), "Last");
        EXPECT_EQ(parsed_xml::attribute(plain_cells[8], "name"), "");
    }
}

} // namespace
