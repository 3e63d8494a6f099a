/*
 * Carries out the grid's row commands: run or open a row's file, open with a program, compare both
 * sides, show a file in its folder, and delete, as well as the grid's events. Each command reads
 * the current selection as selected_row copies of every row's main path, backup path and name. It
 * then acts on the rows one at a time, logging problems as error entries instead of stopping.
 * Programs are started through platform::launch_process. Compare tools, extension associations and
 * column widths are read from and saved to the host's settings store. Grid events arrive through
 * the callback made by GridEventCallback, which runs each handler inside the host's run_command.
 */
#include "app/RowCommands.h"

#include "app/CommandExecDialog.h"
#include "app/RowFile.h"
#include "app/settings_keys.h"

#include "core/config/settings.h"
#include "core/data/data_table.h"
#include "core/logger.h"
#include "core/utils/string_utils.h"
#include "platform/base/modal.h"
#include "platform/base/process_launcher.h"

#include <boost/filesystem.hpp>

#include <exception>

namespace {

using utils::string_utils::shown_path;

// The Delete key deletes files for good, so the question says so.
constexpr char delete_question[] = "Delete selected rows?\nThe files of these rows are deleted from both folders.";

// How many names a delete question lists before it only counts the rest.
constexpr std::size_t named_in_question = 5;

// "3 rows:" and the first names, one per line: what is deleted, not just that something is.
std::string count_and_names(const std::vector<std::string>& names, const char* one, const char* many)
{
    // For example, seven names give "7 rows:", then five names and "... and 2 more"; a single name
    // gives "1 row:".
    std::string text = std::to_string(names.size()) + " " + (names.size() == 1 ? one : many) + ":";
    for (std::size_t index = 0; index < names.size() && index < named_in_question; ++index)
        text += "\n" + names[index];
    if (names.size() > named_in_question)
        text += "\n... and " + std::to_string(names.size() - named_in_question) + " more";
    return text;
}

// Any side other than the backup side is shown as the main folder.
std::string folder_of_side(const std::string& side)
{
    return side == row_file::backup_side ? "backup" : "main";
}

// The extension keeps its dot, so "a.txt" gives ".txt"; a file without one gives an empty string.
std::string extension_of(const std::string& file)
{
    return boost::filesystem::path(file).extension().string();
}

} // namespace

// The callback captures this, so it must not run after this RowCommands is destroyed.
CDataGridCtrl::grid_event_callback RowCommands::GridEventCallback()
{
    return [this](const std::uint64_t& row, const std::uint64_t& column, const CDataGridCtrl::grid_event& event,
                  long x, long y, bool& flag, const std::string& text) {
        m_host.run_command([&] { OnGridEvent(row, column, event, x, y, flag, text); });
    };
}

void RowCommands::OnGridEvent(const std::uint64_t& row, const std::uint64_t& column,
                              const CDataGridCtrl::grid_event& event, long x, long y, bool& flag,
                              const std::string& text)
{
    // flag is set true for every event; for delete_asked it carries the user's answer instead.
    flag = true;
    switch (event) {
    case CDataGridCtrl::cell_double_click:
        m_host.merge_row(row);
        break;
    case CDataGridCtrl::cell_right_button:
        m_host.show_context_menu(x, y);
        break;
    case CDataGridCtrl::refresh:
        m_host.run_comparison();
        break;
    case CDataGridCtrl::sort_failed:
        m_host.command_log().enqueue(text, logger::error);
        break;
    case CDataGridCtrl::column_width_changing:
        // For this event the x argument carries the new width.
        StoreColumnWidth(column, x);
        break;
    case CDataGridCtrl::row_deleting:
        DeleteRowFiles(row);
        break;
    case CDataGridCtrl::delete_asked:
        flag = AskDeleteRows();
        break;
    default:
        break;
    }
}

// Each selected row is handled on its own, and a row whose file on the side is not a regular file
// is reported and skipped. With a stored association the file opens in that program, through the
// dialog when with_dialog is set. Without one, the dialog is offered with remember set, or an
// error is logged when there is no dialog.
void RowCommands::RunOrOpen(const std::string& side, bool with_dialog)
{
    const std::vector<selected_row> rows = SelectedRows();
    if (rows.empty()) {
        Error("Run/Open: no row/cell selected");
        return;
    }
    for (const selected_row& row : rows) {
        const std::string& file = FileOn(row, side);
        if (!row_file::is_regular_file(file)) {
            Error("Run/Open: selected file does not exist");
            continue;
        }
        const std::string extension = extension_of(file);
        const std::string program = settings_keys::read_open_with(m_host.command_settings(), extension);
        if (!program.empty()) {
            if (with_dialog)
                OpenWith(false, file, program);
            else
                RunExternalCommand(external_command::open_file(program, file));
        } else if (with_dialog) {
            OpenWith(true, file, std::string());
        } else {
            Error("Run/Open: no application associated to the file extension [" + shown_path(extension) + "]");
        }
    }
}

// remember is only the dialog's starting choice. On Cancel nothing runs and nothing is stored;
// otherwise the command runs whether or not the association could be stored. The extension comes
// from the dialog's input file, which may differ from the file passed in.
void RowCommands::OpenWith(bool remember, const std::string& file, const std::string& program)
{
    CCommandExecDialog dialog(program, file, remember, m_host.command_window());
    if (dialog.DoModal() != IDOK)
        return;
    const external_command::command command = dialog.command();
    if (dialog.remember()) {
        config::settings& store = m_host.command_settings();
        const std::string extension = extension_of(dialog.input_file());
        // A file without an extension, or one the key grammar can't carry, has no key to go under.
        if (!settings_keys::write_open_with(store, extension, dialog.program()))
            Error("Open with: no association can be stored for the extension '" + shown_path(extension) + "'");
        else if (!store.save())
            Error("Open with: the settings file " + shown_path(store.file_name()) + " could not be saved");
        else
            m_host.command_log() << "Saved: association between extension '" << shown_path(extension)
                                 << "' and tool " << shown_path(dialog.program()) << "\n";
    }
    RunExternalCommand(command);
}

// Failures are checked in this order: no tool, no selection, then a tool text that compare_files
// rejects.
void RowCommands::Compare()
{
    std::string tool;
    if (!m_host.command_settings().get(settings_keys::compare_tool, tool, false) || tool.empty()) {
        Error("Compare: no tool selected");
        return;
    }
    const std::vector<selected_row> rows = SelectedRows();
    if (rows.empty()) {
        Error("Compare: no row/cell selected");
        return;
    }
    external_command::command probe;
    // The probe uses empty names, so a tool text without its two placeholders is reported once
    // rather than once per row.
    if (!external_command::compare_files(tool, "", "", probe)) {
        Error("Compare: the tool needs two ? placeholders");
        return;
    }
    // Every row starts again from the setting's text.
    for (const selected_row& row : rows) {
        if (row.main_file.empty() || row.backup_file.empty()) {
            Error("Compare: a selected row has no file on one side");
            continue;
        }
        external_command::command command;
        // The backup file is passed first and the main file second.
        if (external_command::compare_files(tool, row.backup_file, row.main_file, command))
            RunExternalCommand(command);
    }
}

// Rows whose file on that side does not exist are skipped without a message.
void RowCommands::GoTo(const std::string& side)
{
    const std::vector<selected_row> rows = SelectedRows();
    if (rows.empty()) {
        Error("Go to " + side + ": no row/cell selected");
        return;
    }
    for (const selected_row& row : rows) {
        const std::string& file = FileOn(row, side);
        if (!row_file::exists(file))
            continue;
        const int error_code = platform::show_in_folder(file);
        if (error_code != 0)
            Error("Go to " + side + ": unable to show " + shown_path(file) + " in its folder: error code "
                  + std::to_string(error_code));
    }
}

// Returns true only on Yes. An empty selection logs an error and returns false, which stops the
// grid's delete. The question names the rows rather than their files.
bool RowCommands::AskDeleteRows()
{
    const std::vector<selected_row> rows = SelectedRows();
    if (rows.empty()) {
        Error("Delete: no row/cell selected");
        return false;
    }
    std::vector<std::string> names;
    for (const selected_row& row : rows)
        names.push_back(row.name);
    const std::string question = std::string(delete_question) + "\n\n" + count_and_names(names, "row", "rows");
    return AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Only existing files are listed in the question. Whether each is a regular file is checked after
// the answer, so a folder is reported on its own line. The comparison runs again whether or not
// any file was removed, and the selection is then cleared.
void RowCommands::Delete(const std::string& side)
{
    const std::vector<selected_row> rows = SelectedRows();
    if (rows.empty()) {
        Error("Go to " + side + ": no row/cell selected");
        return;
    }
    // Only what is there is named and deleted; a row missing on this side has nothing to lose.
    std::vector<std::string> files;
    for (const selected_row& row : rows)
        if (row_file::exists(FileOn(row, side)))
            files.push_back(FileOn(row, side));
    const std::string folder = folder_of_side(side);
    if (files.empty()) {
        Error("Delete " + side + ": the selected rows have no file in the " + folder + " folder");
        return;
    }
    const std::string question = "Delete the " + folder + " files of the selected rows?\nThese files are deleted from the "
        + folder + " folder.\n\n" + count_and_names(files, "file", "files");
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (const std::string& file : files) {
        if (!row_file::is_regular_file(file)) {
            Error("Delete " + side + ": " + shown_path(file) + " is not a file");
            continue;
        }
        boost::system::error_code failure;
        // remove answers false without an error when the file is already gone, and that case logs
        // nothing.
        if (boost::filesystem::remove(file, failure) && !failure)
            m_host.command_log() << "Deleted file: " << shown_path(file) << "\n";
        else if (failure)
            Error("Delete " + side + ": " + shown_path(file) + ": " + failure.message());
    }
    m_host.run_comparison();
    if (CDataGridCtrl::MultiSelectManager* selection = m_host.command_grid().GetSelectionManager())
        selection->ClearAll();
}

void RowCommands::RunExternalCommand(const external_command::command& command)
{
    m_host.command_log() << "Running " << shown_path(command.text) << "\n";
    // The start's result is known at once; the child is reaped on the launcher's thread and
    // nothing that outlives this call touches the window or the logger.
    const int error_code = platform::launch_process(command.arguments);
    if (error_code != 0)
        Error("Unable to execute command \"" + shown_path(command.text) + "\": error code "
              + std::to_string(error_code));
}

// Rows the selection gives as null are left out, and with no selection manager the list is empty.
std::vector<RowCommands::selected_row> RowCommands::SelectedRows()
{
    std::vector<selected_row> rows;
    CDataGridCtrl::MultiSelectManager* selection = m_host.command_grid().GetSelectionManager();
    if (selection == nullptr)
        return rows;
    selection->ForEachSelectedRow([&rows](long index, data::data_row* row) {
        if (row == nullptr)
            return;
        rows.push_back({ index, row_file::path_on(*row, row_file::main_side),
                         row_file::path_on(*row, row_file::backup_side), row_file::name_of(*row) });
    });
    return rows;
}

// Returns a reference into row, so it is valid only while row lives.
const std::string& RowCommands::FileOn(const selected_row& row, const std::string& side)
{
    return side == row_file::backup_side ? row.backup_file : row.main_file;
}

// Removes the row's file on each side. Missing files are skipped and non-regular ones are
// reported. A row past the table's end, or a null row, does nothing.
void RowCommands::DeleteRowFiles(std::uint64_t row)
{
    data::data_table* table = m_host.command_grid().GetTable();
    // Grid rows count from 0, as the table's row list does.
    if (table == nullptr || row >= table->rows.size() || table->rows[row] == nullptr)
        return;
    const data::data_row& cells = *table->rows[row];
    for (const char* side : { row_file::main_side, row_file::backup_side }) {
        const std::string file = row_file::path_on(cells, side);
        if (!row_file::exists(file))
            continue;
        if (!row_file::is_regular_file(file)) {
            Error("Not deleted: " + shown_path(file) + " is not a file");
            continue;
        }
        boost::system::error_code failure;
        if (boost::filesystem::remove(file, failure) && !failure)
            m_host.command_log() << "Deleted file: " << shown_path(file) << "\n";
        else if (failure)
            Error("Unable to delete file " + shown_path(file) + ": " + failure.message());
    }
}

// AtPosition throwing for an unknown column means nothing is stored. A width that
// write_column_width refuses is dropped without a message, while a failed save is logged.
void RowCommands::StoreColumnWidth(std::uint64_t column, long width)
{
    // The width goes under the resized column's own heading, where the next start reads it.
    std::string heading;
    try {
        heading = m_host.command_grid().GetColumnsInfo().AtPosition(column).caption;
    } catch (const std::exception&) {
        return;
    }
    config::settings& store = m_host.command_settings();
    if (!settings_keys::write_column_width(store, heading, static_cast<int>(width)))
        return;
    if (!store.save())
        Error("Column width: the settings file " + shown_path(store.file_name()) + " could not be saved");
}

// Error entries go through the logger's enqueue at error level.
void RowCommands::Error(const std::string& text)
{
    m_host.command_log().enqueue(text, logger::error);
}
