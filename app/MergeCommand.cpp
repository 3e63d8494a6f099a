/*
 * Runs the merge commands between the main and backup folders over the table of differences held
 * by the host's archive. Merge checks the direction, the backup folder and the user's answer,
 * compares the folders again unless a custom filter is active, refuses a table made for other
 * folders, and then hands the table to merge_table. merge_table sizes a progress dialog by
 * row_size and picks a chooser and a before-copy hook from the direction and the conflict-rule
 * setting. The archive's merge_rows then applies them row by row. A chooser returns 1 to copy main
 * to backup, -1 to copy backup to main and 0 to copy nothing, and put_off_ holds the pairs the
 * put-off rule delays until the end of merge_table.
 */
#include "app/MergeCommand.h"

#include "app/MergeFileDlg.h"
#include "app/ProgressDialog.h"
#include "app/settings_keys.h"
#include "core/config/settings.h"
#include "core/data/data_table.h"
#include "core/fs/failure_text.h"
#include "core/fs/file_presence.h"
#include "core/logger.h"
#include "core/utils/file_names.h"
#include "core/utils/string_utils.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <ctime>
#include <exception>
#include <functional>
#include <memory>
#include <sstream>

namespace bfs = boost::filesystem;
using fs::present;
using utils::string_utils::shown_path;
using settings_keys::conflict_rule;

namespace {

// Compares a difference kind with one of the archive's kind names, ignoring case.
bool same_words(const std::string& a, const char* b)
{
    return utils::string_utils::compare_no_case(a, b) == 0;
}

// A folder's text without "." and ".." steps or trailing separators, so that "/a/b/" is "/a/b"
// (normalising gives "/a/b/." for it). A folder whose own name ends in "." keeps it.
std::string folder_key(const std::string& folder)
{
    std::string text = bfs::path(folder).lexically_normal().string();
    // Only a text longer than two characters loses its "/.", so "/." itself stays and "a/." ends
    // as "a".
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "/.") == 0)
        text.resize(text.size() - 2);
    // A size above one keeps a lone root "/" when every other character is a separator.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// Returns an empty text when the time cannot be split into local parts; the 19 characters of the
// pattern fit the 32-byte buffer.
std::string local_time_text(std::time_t time)
{
    std::tm parts{};
    if (!::localtime_r(&time, &parts))
        return std::string();
    char text[32];
    return std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &parts) > 0 ? std::string(text) : std::string();
}

std::string system_error(const bfs::path& file, const boost::system::error_code& code)
{
    return fs::failure_text("Cannot read the size and time of", file.string(), code);
}

// RDW_UPDATENOW repaints the dialog and all its children at once instead of waiting for a later
// paint message.
void show_now(CProgressDialog& progress)
{
    progress.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

}  // namespace

void merge_command::OnMergeRight()
{
    Merge(right, "Backup archive will be overwritten. Continue?");
}

void merge_command::OnMergeLeft()
{
    Merge(left, "Main archive will be overwritten. Continue?");
}

void merge_command::OnMergeBoth()
{
    Merge(both, "Archives will be synchronised. Continue?");
}

// Only asks and logs a line; no files are touched.
void merge_command::OnMergeAutomatic()
{
    if (AfxMessageBox("Archives will be automatically synchronised. Continue?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        host_.log_line("Automatic merge: coming soon\n");
}

// Gives the bytes the row is expected to move, chosen by its diff kind. A missing side counts the
// other side's size, a size difference counts the larger size, and a time difference counts the
// newer side's size, so file_time 200 against backup_time 100 counts file_size. Any other kind
// counts 0, as do missing columns.
std::uint64_t merge_command::row_size(const data::data_row& row)
{
    const auto size = [&row](const char* key) { return row.get<std::uint64_t>(key, 0); };
    const std::string kind = row.get<std::string>("diff", std::string());
    if (kind == fs::file_archive::kind_missing_main)
        return size("backup_size");
    if (kind == fs::file_archive::kind_missing_backup)
        return size("file_size");
    if (kind == fs::file_archive::kind_size)
        return std::max(size("file_size"), size("backup_size"));
    if (kind == fs::file_archive::kind_time)
        return row.get<std::int64_t>("file_time", 0) > row.get<std::int64_t>("backup_time", 0) ? size("file_size")
                                                                                                : size("backup_size");
    return 0;
}

void merge_command::Merge(int direction, const std::string& question)
{
    // Only the three known directions pass; for anything else the error is logged and no question
    // is asked.
    if (direction != right && direction != left && direction != both) {
        host_.log_entry("Merge: unknown direction " + std::to_string(direction), logger::error);
        return;
    }
    // Checked before the question: without a backup folder every row would be rebuilt below
    // the file-system root.
    if (refuse_without_backup_folder("Merge"))
        return;
    if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Pairs of an earlier merge are not presented again.
    put_off_.clear();
    // With a custom filter active the table shown is kept as it is; refuse_stale_table below still
    // checks that it belongs to the current folders.
    if (!host_.custom_filter_active() && !host_.compare_folders()) {
        host_.log_entry("Merge: the comparison failed; nothing was merged", logger::error);
        return;
    }
    if (refuse_stale_table("Merge"))
        return;
    data::data_table* table = host_.merge_archive().result.get();
    if (!table) {
        host_.log_entry("Merge: there are no differences to merge", logger::error);
        return;
    }
    // A table that is not a table of differences (missing columns) fails the merge, not the program.
    try {
        merge_table(direction, *table);
    } catch (const std::exception& failure) {
        host_.log_entry("Merge: " + fs::failure_text(failure), logger::error);
    }
    // The comparison runs again after merge_table, also when it threw, and its result is not
    // checked here.
    host_.compare_folders();
}

void merge_command::merge_table(int direction, data::data_table& table)
{
    fs::file_archive& archive = host_.merge_archive();
    const std::string main_path = host_.main_path();
    const std::string backup_path = host_.backup_path();

    // The dialog lives until merge_table returns, which includes the conflict questions at its
    // end.
    auto progress = std::make_unique<CProgressDialog>(host_.merge_window());
    progress->set_formatter(format_byte_count);
    std::uint64_t total = 0;
    // The total is the sum of row_size over all rows, so the bar's scale follows the expected
    // bytes, not the number of rows.
    for (const data::data_row* row : table.rows)
        total += row_size(*row);
    progress->progress().set_total(total);
    progress->m_total = progress->FormatBytes(total).c_str();
    // The bar's range is read from the progress object after set_total, not taken from the byte
    // total directly.
    progress->m_progress_bar.SendMessage(PBM_SETRANGE32, 0, static_cast<LPARAM>(progress->progress().maximum_position()));
    progress->UpdateData(FALSE);
    show_now(*progress);

    const conflict_rule setting = settings_keys::read_conflict_rule(host_.merge_settings());
    const fs::file_archive::chooser decide = choose_rule(direction, setting);
    const fs::file_archive::before_copy prepare = prepare_rule(direction, setting);
    CProgressDialog* shown = progress.get();
    // The archive calls the chooser once per pair, so this wrapper steps the dialog before
    // deciding. It steps by the size of the backup file for the left direction and of the main
    // file otherwise. A missing file or a failed size read steps by 0, and decide still receives
    // both paths unchanged.
    const fs::file_archive::chooser rule = [this, direction, decide, shown](const bfs::path& main_side,
                                                                             const bfs::path& backup_side) {
        const bfs::path& stepped = direction == left ? backup_side : main_side;
        boost::system::error_code ignored;
        const std::uint64_t bytes = present(stepped) ? bfs::file_size(stepped, ignored) : 0;
        shown->Step(ignored ? 0 : bytes, stepped.filename().string().c_str());
        show_now(*shown);
        host_.progress_stepped(*shown);
        return decide(main_side, backup_side);
    };

    const std::string size = utils::string_utils::format_size(total, 2);
    if (direction == right)
        host_.log_line("Copying " + shown_path(main_path) + " to " + shown_path(backup_path) + " (" + size + ")\n");
    else if (direction == left)
        host_.log_line("Copying " + shown_path(backup_path) + " to " + shown_path(main_path) + " (" + size + ")\n");
    else
        host_.log_line("Synchronising " + shown_path(main_path) + " and " + shown_path(backup_path) + " both ways ("
                       + size + ")\n");

    fs::copy_counts counters;
    std::string errors;
    const auto started = std::chrono::steady_clock::now();
    // errors comes back as text that log_errors reads one line per failure.
    archive.merge_rows(backup_path, table, &counters, rule, errors, prepare);
    // Dividing nanoseconds by 1000000 gives whole milliseconds, truncated, so 2999999 ns is logged
    // as 2.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count()
        / 1000000;
    const std::size_t failed = log_errors(errors);
    host_.log_line(std::to_string(table.rows.size()) + " difference(s) merged in " + std::to_string(elapsed)
                   + " millseconds\n");
    // The line above counts every row handled: a merge whose copies all failed would read as done.
    if (failed > 0)
        host_.log_entry(std::to_string(failed) + " of them failed: see the lines above", logger::error);
    // Nothing to move is all of it moved.
    if (total == 0) {
        progress->m_progress_bar.SetPos(static_cast<int>(progress->progress().maximum_position()));
        show_now(*progress);
    }

    // Delayed pairs are handled only under the put-off rule and only after the user agrees. Each
    // pair whose two files still exist goes through the MergeFile dialog; a pair with a vanished
    // file is logged and skipped.
    if (setting == conflict_rule::put_off && !put_off_.empty()) {
        const std::string conflicts = "Conflicts detected: " + std::to_string(put_off_.size()) + ". Continue?";
        if (AfxMessageBox(conflicts.c_str(), MB_YESNO | MB_ICONHAND) == IDYES) {
            for (const file_pair& pair : put_off_) {
                if (!present(pair.first) || !present(pair.second)) {
                    host_.log_entry("Merge: " + shown_path((present(pair.first) ? pair.second : pair.first).string())
                                        + " no longer exists; " + shown_path(pair.first.string()) + " and "
                                        + shown_path(pair.second.string()) + " not merged",
                                    logger::error);
                    continue;
                }
                MergeFile(pair.first, pair.second);
            }
        }
    }
}

// Builds the chooser for merge_rows. One way, Force returns the direction's constant, Rename
// copies whenever the source exists, and any other setting copies only where the target is
// missing. Both ways, Ask, Put off and Ignore each have their own rule, and every other setting
// compares the pair in SynchronisePair.
fs::file_archive::chooser merge_command::choose_rule(int direction, conflict_rule setting)
{
    using std::placeholders::_1;
    using std::placeholders::_2;
    // Force copies whatever is there; the catalogue still keeps a file changed since the comparison.
    const auto force = [](int decision) {
        // The decision is captured by value, so each call returns the same 1 or -1 without reading
        // either path.
        return [decision](const bfs::path&, const bfs::path&) { return decision; };
    };
    if (direction == right) {
        if (setting == conflict_rule::force)
            return force(1);
        if (setting == conflict_rule::rename)
            return std::bind(&merge_command::ReplaceRightKeepingOld, this, _1, _2);
        return std::bind(&merge_command::CopyMissingRight, this, _1, _2);
    }
    if (direction == left) {
        if (setting == conflict_rule::force)
            return force(-1);
        if (setting == conflict_rule::rename)
            return std::bind(&merge_command::ReplaceLeftKeepingOld, this, _1, _2);
        return std::bind(&merge_command::CopyMissingLeft, this, _1, _2);
    }
    if (setting == conflict_rule::ask)
        return std::bind(&merge_command::SynchroniseAsking, this, _1, _2);
    if (setting == conflict_rule::put_off)
        return std::bind(&merge_command::SynchronisePuttingOff, this, _1, _2);
    // Returns 0 for every pair, so nothing is copied either way.
    if (setting == conflict_rule::ignore)
        return [](const bfs::path&, const bfs::path&) { return 0; };
    return std::bind(&merge_command::SynchronisePair, this, _1, _2);
}

// The hook runs before each copy. A replacement keeps the old file first only for one-way Rename,
// and a new file is logged unless the merge is one-way Force. For example, right with Force gives
// keep_old false and log_copy false, so every copy passes silently, while both ways with Force
// logs each new copy.
fs::file_archive::before_copy merge_command::prepare_rule(int direction, conflict_rule setting)
{
    // Both ways, Force and Rename are "anything else": the default rule.
    const bool keep_old = direction != both && setting == conflict_rule::rename;
    const bool log_copy = direction == both || setting != conflict_rule::force;
    return [this, keep_old, log_copy](const bfs::path& source, const bfs::path& target, bool replacing,
                                      std::string& error, int& code, bfs::path& old_version) {
        // A failed keep_old_version returns false, with error and code filled in by it.
        if (replacing)
            return !keep_old || keep_old_version(target, error, code, old_version);
        if (log_copy)
            host_.log_line("Copy " + shown_path(source.string()) + " to " + shown_path(target.string()) + "\n");
        return true;
    };
}

int merge_command::CopyMissingRight(const bfs::path& main_side, const bfs::path& backup_side)
{
    // Copies right only into a gap; a backup file that already exists gets 0 and is left as it is.
    return present(main_side) && !present(backup_side) ? 1 : 0;
}

int merge_command::ReplaceRightKeepingOld(const bfs::path& main_side, const bfs::path&)
{
    // Any existing main file replaces the backup; the prepare_rule hook keeps the old backup under
    // a new name first.
    return present(main_side) ? 1 : 0;
}

int merge_command::CopyMissingLeft(const bfs::path& main_side, const bfs::path& backup_side)
{
    // Copies left only where the main file is missing and the backup file exists.
    return !present(main_side) && present(backup_side) ? -1 : 0;
}

int merge_command::ReplaceLeftKeepingOld(const bfs::path&, const bfs::path& backup_side)
{
    // Any existing backup file replaces the main file, with the old main file kept first by the
    // hook.
    return present(backup_side) ? -1 : 0;
}

// When both files exist, the size sets a first answer and a differing time overrides it. Main at
// 30 bytes and time 100 against backup at 20 bytes and time 200 gives 1 from size, then -1 from
// time, logged as the backup being newer. Equal size and time give 0 and log nothing.
int merge_command::SynchronisePair(const bfs::path& main_side, const bfs::path& backup_side)
{
    const bool main_exists = present(main_side);
    const bool backup_exists = present(backup_side);
    if (!main_exists || !backup_exists)
        return one_sided_copy(main_exists, backup_exists);

    boost::system::error_code failure;
    const std::uint64_t main_size = bfs::file_size(main_side, failure);
    // The time is read only when the size read succeeded, and both reads share one error code, so
    // the first failure is the one logged.
    const std::time_t main_time = failure ? 0 : bfs::last_write_time(main_side, failure);
    if (failure) {
        host_.log_entry(system_error(main_side, failure), logger::error);
        return 0;
    }
    const std::uint64_t backup_size = bfs::file_size(backup_side, failure);
    const std::time_t backup_time = failure ? 0 : bfs::last_write_time(backup_side, failure);
    if (failure) {
        host_.log_entry(system_error(backup_side, failure), logger::error);
        return 0;
    }
    int result = 0;
    std::string message;
    if (main_size > backup_size) {
        result = 1;
        message = "File " + shown_path(main_side.string()) + " larger than " + shown_path(backup_side.string());
    } else if (main_size < backup_size) {
        result = -1;
        message = "File " + shown_path(backup_side.string()) + " larger than " + shown_path(main_side.string());
    }
    // Time beats size: the newer file wins whatever the sizes say.
    if (main_time > backup_time) {
        result = 1;
        message = "File " + shown_path(main_side.string()) + " newer than " + shown_path(backup_side.string());
    } else if (main_time < backup_time) {
        result = -1;
        message = "File " + shown_path(backup_side.string()) + " newer than " + shown_path(main_side.string());
    }
    if (!message.empty())
        host_.log_entry(message, logger::info);
    return result;
}

// When both files exist, the dialog decides and copies at once, and returning 0 keeps merge_rows
// from copying the pair again.
int merge_command::SynchroniseAsking(const bfs::path& main_side, const bfs::path& backup_side)
{
    const bool main_exists = present(main_side);
    const bool backup_exists = present(backup_side);
    if (main_exists && backup_exists) {
        MergeFile(main_side, backup_side);
        return 0;
    }
    return one_sided_copy(main_exists, backup_exists);
}

int merge_command::SynchronisePuttingOff(const bfs::path& main_side, const bfs::path& backup_side)
{
    const bool main_exists = present(main_side);
    const bool backup_exists = present(backup_side);
    if (main_exists && backup_exists) {
        host_.log_line("Merge " + shown_path(main_side.string()) + " and " + shown_path(backup_side.string())
                       + " delayed\n");
        // Nothing is copied for the pair now; it is stored for the question at the end of
        // merge_table.
        put_off_.emplace_back(main_side, backup_side);
        return 0;
    }
    return one_sided_copy(main_exists, backup_exists);
}

// Main wins when it exists; with neither file present, nothing is copied.
int merge_command::one_sided_copy(bool main_exists, bool backup_exists)
{
    if (main_exists)
        return 1;
    if (backup_exists)
        return -1;
    return 0;
}

void merge_command::MergeFile(const bfs::path& main_file, const bfs::path& backup_file)
{
    // Each side must exist; the first missing one is logged and no dialog is shown.
    for (const bfs::path* file : {&main_file, &backup_file}) {
        if (!present(*file)) {
            host_.log_entry("Merge file: " + shown_path(file->string()) + " does not exist", logger::error);
            return;
        }
    }
    boost::system::error_code failure;
    std::uint64_t sizes[2] = {0, 0};
    std::time_t times[2] = {0, 0};
    const bfs::path* files[2] = {&main_file, &backup_file};
    // Side 0 is main and side 1 is backup; a failed size or time read on either side ends the
    // merge of this pair.
    for (int side = 0; side < 2; ++side) {
        sizes[side] = bfs::file_size(*files[side], failure);
        if (!failure)
            times[side] = bfs::last_write_time(*files[side], failure);
        if (failure) {
            host_.log_entry(system_error(*files[side], failure), logger::error);
            return;
        }
    }
    fs::file_archive& archive = host_.merge_archive();
    config::settings& settings = host_.merge_settings();

    CMergeFileDlg dialog(host_.merge_window());
    dialog.m_better_background = settings_keys::read_colour(settings, settings_keys::merge_better_background);
    dialog.m_worse_background = settings_keys::read_colour(settings, settings_keys::merge_worse_background);
    dialog.m_better_foreground = settings_keys::read_colour(settings, settings_keys::merge_better_foreground);
    dialog.m_worse_foreground = settings_keys::read_colour(settings, settings_keys::merge_worse_foreground);
    dialog.m_kind = archive.difference_kind(main_file, backup_file).c_str();
    // Main larger or newer gives -1, backup larger or newer gives 1, and equal gives 0, so main at
    // 30 bytes against backup at 20 gives -1.
    dialog.m_size_choice = sizes[0] > sizes[1] ? -1 : sizes[0] < sizes[1] ? 1 : 0;
    dialog.m_time_choice = times[0] > times[1] ? -1 : times[0] < times[1] ? 1 : 0;
    dialog.m_name = main_file.filename().string().c_str();
    dialog.m_main_folder = main_file.parent_path().string().c_str();
    dialog.m_backup_folder = backup_file.parent_path().string().c_str();
    dialog.m_main_time = local_time_text(times[0]).c_str();
    dialog.m_backup_time = local_time_text(times[1]).c_str();
    dialog.m_main_size = format_byte_count(std::to_string(sizes[0])).c_str();
    dialog.m_backup_size = format_byte_count(std::to_string(sizes[1])).c_str();

    const INT_PTR choice = dialog.DoModal();
    // A dialog that could not be built answers -1 too; only a choice the user made counts.
    if (!dialog.has_ended() || (choice != 1 && choice != -1))
        return;
    fs::copy_counts counters;
    std::string error;
    // The user's 1 or -1 becomes a constant chooser, so copy_with_choice copies in that direction
    // without judging the pair itself.
    const int decision = static_cast<int>(choice);
    // An empty error text from the archive is replaced by a line naming both files.
    if (!archive.copy_with_choice(main_file, backup_file, &counters,
                                  [decision](const bfs::path&, const bfs::path&) { return decision; }, error))
        host_.log_entry(error.empty() ? "Merge file: " + shown_path(main_file.string()) + " and "
                                            + shown_path(backup_file.string()) + " not merged"
                                      : error,
                        logger::error);
}

// Merges one grid row, counted from 0. A row with one side missing is copied over directly, and
// any other row goes through the MergeFile dialog.
void merge_command::MergeRow(long row)
{
    if (refuse_without_backup_folder("Merge row") || refuse_stale_table("Merge row"))
        return;
    fs::file_archive& archive = host_.merge_archive();
    data::data_table* table = archive.result.get();
    // A row outside the table is reported counted from 1, so index 4 of a 3-row table is logged as
    // row 5.
    if (!table || row < 0 || static_cast<std::uint64_t>(row) >= table->rows.size()) {
        host_.log_entry("Merge row: there is no row " + std::to_string(row + 1), logger::error);
        return;
    }
    try {
        const data::data_row record = *table->rows[static_cast<std::size_t>(row)];
        const std::string kind = record.get<std::string>("diff", std::string());
        const std::string file_name = record.get<std::string>("file_name", std::string());
        const std::string file_folder = record.get<std::string>("file_fullpath", std::string());
        const std::string backup_folder = record.get<std::string>("backup_fullpath", std::string());
        const bool main_missing = same_words(kind, fs::file_archive::kind_missing_main);
        const bool backup_missing = same_words(kind, fs::file_archive::kind_missing_backup);
        if (main_missing || backup_missing) {
            // If main is missing, the source is the backup file under its backup_name; if backup
            // is missing, it is the main file under file_name.
            const bfs::path source = main_missing
                                         ? bfs::path(backup_folder) / record.get<std::string>("backup_name", std::string())
                                         : bfs::path(file_folder) / file_name;
            if (!present(source)) {
                host_.log_entry("Merge row: " + shown_path(source.string()) + " does not exist", logger::error);
            } else {
                const int decision = main_missing ? -1 : 1;
                // One side was missing at the comparison: the catalogue keeps a file that appeared there since.
                const auto rule = [decision](const bfs::path&, const bfs::path&) { return decision; };
                fs::copy_counts counters;
                std::string error;
                // The row leaves the table only when a file was actually copied, and remove_row is
                // given the index plus one. A merge that copied nothing keeps the row and logs it.
                if (!archive.merge_row(host_.backup_path(), record, &counters, rule, error))
                    host_.log_entry(error, logger::error);
                else if (counters.files_copied > 0)
                    table->remove_row(static_cast<std::uint64_t>(row) + 1);
                else
                    host_.log_entry("Merge row: nothing was copied for " + shown_path(source.string()), logger::error);
            }
            host_.repaint_grid();
        } else {
            // Both files carry the row's file_name, one in each folder.
            MergeFile(bfs::path(file_folder) / file_name, bfs::path(backup_folder) / file_name);
            host_.repaint_grid();
        }
    } catch (const std::exception& failure) {
        host_.log_entry("Merge row: " + fs::failure_text(failure), logger::error);
        return;
    }
    // Reached only when no exception was caught; it counts the rows still in the table.
    host_.log_line(std::to_string(table->rows.size()) + " difference(s) remaining\n");
}

bool merge_command::refuse_without_backup_folder(const std::string& command)
{
    // A folder made only of spaces counts as none, because the text is trimmed at both ends before
    // the empty test.
    std::string backup = host_.backup_path();
    utils::string_utils::trim_left(backup);
    utils::string_utils::trim_right(backup);
    if (!backup.empty())
        return false;
    host_.log_entry(command + ": no backup folder is selected; nothing was merged", logger::error);
    return true;
}

bool merge_command::refuse_stale_table(const std::string& command)
{
    merge_roots roots;
    // The table is current only when the host returns the roots it was made for, those roots match
    // the main and backup paths, and the archive's root matches the main path. Each is compared
    // through folder_key, so "/a/b/" equals "/a/b".
    const bool current = host_.result_roots(roots) && folder_key(roots.main) == folder_key(host_.main_path())
                         && folder_key(roots.backup) == folder_key(host_.backup_path())
                         && folder_key(host_.merge_archive().root().string()) == folder_key(host_.main_path());
    if (current)
        return false;
    host_.log_entry(command + ": the differences shown were not made for the current folders; compare them again",
                    logger::error);
    return true;
}

bool merge_command::keep_old_version(const bfs::path& file, std::string& error, int& code, bfs::path& old_version)
{
    try {
        // The old file is kept under a name stamped with the current time. old_version is set only
        // when the archive succeeds; a mock copy only logs and leaves old_version unchanged. An
        // exception becomes the error text, with code 0.
        const std::time_t now = std::time(nullptr);
        const bfs::path copy = utils::make_timestamped_name(file, &now);
        // Mock copy writes nothing into the trees: the line says what would be copied.
        if (host_.merge_archive().mock_copy) {
            host_.log_line("Copy " + shown_path(file.string()) + " to " + shown_path(copy.string()) + "\n");
            return true;
        }
        if (!host_.merge_archive().keep_old_version(file, copy, error, code))
            return false;
        old_version = copy;
        return true;
    } catch (const std::exception& failure) {
        error = "Unable to keep the old version of " + shown_path(file.string()) + ": " + fs::failure_text(failure);
        code = 0;
        return false;
    }
}

std::size_t merge_command::log_errors(const std::string& lines)
{
    std::size_t logged = 0;
    std::istringstream text(lines);
    std::string line;
    // Each non-empty line becomes one error entry, and the count returned is what merge_table
    // reports as failed.
    while (std::getline(text, line))
        if (!line.empty()) {
            host_.log_entry(line, logger::error);
            ++logged;
        }
    return logged;
}
