/*
 * Collects files named by result rows into a clipboard window, which is built on first use, and
 * copies the listed files into a chosen folder. Every addition goes through AddToClipboard, which
 * keeps only regular files and logs each one it adds. AddSelected reads the grid's selected rows
 * and AddEveryRow walks the archive's result table; both gather every path first and add them
 * afterwards. CopyInto works on a copy of the list: it checks each source with stat, copies it
 * through the archive under a free name in the folder, and logs one error entry per failed file
 * before going on to the next.
 */
#include "app/FileClipboard.h"

#include "app/DataGridCtrl.h"
#include "app/FolderDialog.h"
#include "app/RowFile.h"

#include "core/data/data_table.h"
#include "core/fs/failure_text.h"
#include "core/fs/file_archive.h"
#include "core/fs/file_content.h"
#include "core/logger.h"
#include "core/utils/file_names.h"
#include "core/utils/string_utils.h"
#include "platform/base/shell_dialogs.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <vector>

#include <sys/stat.h>

namespace {

// The folder picker of the path fields: an empty text when nothing was chosen.
std::string choose_folder(CWnd* owner, const char* title)
{
    CFolderDialog picker(title, nullptr, owner);
    return picker.DoModal() == IDOK ? picker.GetFolderPath() : std::string();
}

} // namespace

FileClipboardWindow& FileClipboard::window()
{
    // The window is created on the first call, with the host's window as its parent, and every
    // later call returns the same one.
    if (!m_window)
        m_window = std::make_unique<FileClipboardWindow>("File clipboard", "File list", m_host.command_window());
    return *m_window;
}

void FileClipboard::AddToClipboard(const std::string& file)
{
    if (!row_file::is_regular_file(file))
        return;
    const boost::filesystem::path path(file);
    // The path's text is the item shown, and the path itself is the value stored with it and later
    // read by CopyInto.
    window().AddItem(path.string(), path);
    m_host.command_log() << "Added " << utils::string_utils::shown_path(path.string()) << " to clipboard\n";
}

void FileClipboard::AddMain()
{
    AddSelected(row_file::main_side, "Go to file: no row/cell selected");
}

void FileClipboard::AddBackup()
{
    AddSelected(row_file::backup_side, "Add to clipboard: no row/cell selected");
}

void FileClipboard::AddAllMain()
{
    AddEveryRow(true, false);
}

void FileClipboard::AddAllBackup()
{
    AddEveryRow(false, true);
}

void FileClipboard::AddAll()
{
    AddEveryRow(true, true);
}

void FileClipboard::Show()
{
    window().ShowWindow(SW_SHOW);
}

void FileClipboard::DeleteAll()
{
    // The count is taken once, so a list of 3 items takes three removals of its first item.
    for (int count = window().m_list.GetCount(); count > 0; --count)
        window().m_list.RemoveItem(0);
}

void FileClipboard::CopyTo()
{
    const std::string folder = choose_folder(m_host.command_window(), "Copy to...");
    if (!folder.empty())
        CopyInto(folder);
}

void FileClipboard::CopyInto(const std::string& folder)
{
    // A copy of the entries: nothing below may change the list, but the map is the window's.
    const auto entries = window().m_list.items();
    logger& log = m_host.command_log();
    for (const auto& entry : entries) {
        const boost::filesystem::path& source = entry.second;
        // stat only checks that the source can be reached; on failure, errno gives the logged
        // reason.
        struct ::stat info;
        if (::stat(source.c_str(), &info) != 0) {
            log.enqueue("Copy to: " + utils::string_utils::shown_path(source.string()) + ": "
                            + fs::system_message(errno),
                        logger::error);
            continue;
        }
        std::string error;
        try {
            // The copy's name comes from make_copy_name applied to the folder plus the source's
            // own file name. Any exception thrown while naming or copying is logged by the handler
            // below, and the loop moves on to the next entry.
            const boost::filesystem::path target = utils::make_copy_name(boost::filesystem::path(folder) / source.filename());
            fs::copy_counts counters;
            if (!m_host.command_archive().copy_entry(source, target, &counters, error)) {
                log.enqueue(error, logger::error);
                continue;
            }
        } catch (const std::exception& failure) {
            log.enqueue("Copy to: " + utils::string_utils::shown_path(source.string()) + ": "
                            + fs::failure_text(failure),
                        logger::error);
            continue;
        }
        // The Copying line is logged only after copy_entry has succeeded.
        log << "Copying " << utils::string_utils::shown_path(source.string()) << " to "
            << utils::string_utils::shown_path(folder) << "\n";
    }
}

void FileClipboard::AddSelected(const std::string& side, const std::string& no_selection_error)
{
    std::vector<std::string> files;
    bool selected = false;
    // A missing selection manager counts as no selection. A selected row without a data row still
    // sets selected, so it raises no error, but it adds no file.
    if (CDataGridCtrl::MultiSelectManager* selection = m_host.command_grid().GetSelectionManager())
        selection->ForEachSelectedRow([&](long, data::data_row* row) {
            selected = true;
            if (row != nullptr)
                files.push_back(row_file::path_on(*row, side));
        });
    // The error is logged only when nothing at all was selected; a selection whose files are all
    // irregular is dropped silently in AddToClipboard.
    if (!selected) {
        m_host.command_log().enqueue(no_selection_error, logger::error);
        return;
    }
    for (const std::string& file : files)
        AddToClipboard(file);
}

void FileClipboard::AddEveryRow(bool main_side, bool backup_side)
{
    data::data_table* table = m_host.command_archive().result.get();
    if (table == nullptr)
        return;
    std::vector<std::string> files;
    // Null rows are skipped. With both sides requested, each row gives its main path and then its
    // backup path, so a table of 2 rows yields 4 candidates before AddToClipboard drops those that
    // are not regular files.
    for (const data::data_row* row : table->rows) {
        if (row == nullptr)
            continue;
        if (main_side)
            files.push_back(row_file::path_on(*row, row_file::main_side));
        if (backup_side)
            files.push_back(row_file::path_on(*row, row_file::backup_side));
    }
    for (const std::string& file : files)
        AddToClipboard(file);
}
