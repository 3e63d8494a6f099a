// The Merge menu on real trees and a real catalogue: what is refused, what each conflict rule
// copies, the log lines, the put-off conflicts and the comparison afterwards.

#include "app/merge_fixture.h"

#include "core/utils/file_names.h"

#include <sys/stat.h>

namespace {

using merge_test::merge_fixture;
namespace bfs = boost::filesystem;

using merge_refusals = merge_fixture;
using merge_rules = merge_fixture;
using merge_failures = merge_fixture;
using merge_conflicts = merge_fixture;

// ---- Refusals: nothing is written anywhere ----

TEST_F(merge_refusals, without_a_backup_folder_nothing_is_written_and_one_error_is_logged)
{
    // The name carries the temporary folder's own name, so no file left at the filesystem root by
    // another run can match it; the test then checks that no copy of it appears there.
    const std::string probe = "tarvoline-probe-" + folder.path().filename().string() + ".txt";
    write_main(probe, "main");
    ASSERT_TRUE(window.compare_folders());
    // With no backup folder selected, the Force rule would overwrite any target, so this is the
    // case where the refusal matters most.
    window.backup_checked = false;
    set_conflict_rule("Force");

    // Both entry points are called, the whole-table merge and the single-row merge, and each must
    // refuse on its own and log one line, hence the two errors in this order below.
    merge.OnMergeRight();
    merge.MergeRow(0);

    EXPECT_FALSE(bfs::exists(bfs::path("/") / probe));
    EXPECT_TRUE(bfs::is_empty(backup_root));
    // No confirmation question is asked: the refusal comes before the user is asked anything.
    EXPECT_TRUE(questions.empty());
    ASSERT_EQ(window.texts(logger::error).size(), 2u);
    EXPECT_EQ(window.texts(logger::error)[0], "Merge: no backup folder is selected; nothing was merged");
    EXPECT_EQ(window.texts(logger::error)[1], "Merge row: no backup folder is selected; nothing was merged");
}

TEST_F(merge_refusals, a_table_made_for_other_folders_is_not_merged)
{
    write_main("a.txt", "main");
    ASSERT_TRUE(window.compare_folders());
    const bfs::path other = folder.path() / "other";
    bfs::create_directories(other);
    // Pointing the backup at another folder after the comparison leaves the result table
    // describing the old pair of folders.
    window.backup = other.string();
    window.custom_filter = true;  // no comparison before the merge: the table stays the old one

    merge.OnMergeRight();
    merge.MergeRow(0);

    EXPECT_TRUE(bfs::is_empty(backup_root));
    EXPECT_TRUE(bfs::is_empty(other));
    EXPECT_EQ(window.texts(logger::error).size(), 2u);
    // Two errors, one from each entry point; any copy would have landed in backup_root or in the
    // new folder, and both stay empty.
    EXPECT_TRUE(window.logged(logger::error, "not made for the current folders"));
}

TEST_F(merge_refusals, a_failed_comparison_before_the_merge_stops_it)
{
    write_main("a.txt", "main");
    ASSERT_TRUE(window.compare_folders());
    // A regular file in place of the main folder makes the comparison that runs before the merge
    // fail.
    window.main = folder.write("not-a-folder", "file").string();

    merge.OnMergeRight();

    EXPECT_TRUE(bfs::is_empty(backup_root));
    EXPECT_TRUE(window.logged(logger::error, "Merge: the comparison failed; nothing was merged"));
    // Two comparisons: the one made by the test and the one the merge starts with; no comparison
    // follows a merge that stopped.
    EXPECT_EQ(window.comparisons, 2);
}

TEST_F(merge_refusals, a_target_changed_since_the_comparison_is_not_overwritten)
{
    // a.txt differs only by time, with the backup newer, and new.txt exists only on the main side,
    // so the table holds a row for each.
    write_main("a.txt", "older main", 1600000000);
    write_backup("a.txt", "backup", 1600000100);
    write_main("new.txt", "new");
    // Keeps the merge from comparing again, so it works from the table made before the backup was
    // edited below.
    window.custom_filter = true;
    ASSERT_TRUE(window.compare_folders());
    write_backup("a.txt", "edited after the comparison", 1600000200);
    write_backup("new.txt", "appeared after the comparison");
    // Force would overwrite both targets, but each differs from what the comparison recorded, so
    // both rows fail: two lines plus the summary make three errors.
    set_conflict_rule("Force");

    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "a.txt"), "edited after the comparison");
    EXPECT_EQ(read(backup_root / "new.txt"), "appeared after the comparison");
    EXPECT_EQ(window.texts(logger::error).size(), 3u);
    EXPECT_EQ(window.texts(logger::error).back(), "2 of them failed: see the lines above");
    EXPECT_TRUE(window.logged(logger::error, "Not copied to " + (backup_root / "a.txt").string()
                                                 + ": it changed since the comparison"));
}

TEST_F(merge_refusals, no_answers_no_merge)
{
    write_main("a.txt", "main");
    // The only answer is No to the confirmation question.
    answers = {false};

    merge.OnMergeRight();

    EXPECT_TRUE(bfs::is_empty(backup_root));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(std::string(questions[0].text.GetString()), "Backup archive will be overwritten. Continue?");
    EXPECT_EQ(questions[0].type, MB_YESNO | MB_ICONQUESTION);
    // Declining stops the merge before any comparison runs.
    EXPECT_EQ(window.comparisons, 0);
}

// ---- Rules ----

TEST_F(merge_rules, right_copies_the_missing_files_logs_them_and_keeps_their_times)
{
    // Bytes to copy: a.txt 4 + sub/b.txt 2 + both.txt 6. For a time difference the newer side's
    // size counts, and here the backup copy of both.txt ("backup", 6 bytes) is newer, which gives
    // the 12.00 B in the first line.
    write_main("a.txt", "aaaa", 1500000000);
    write_main("sub/b.txt", "bb", 1500000100);
    write_main("both.txt", "main side", 1600000000);
    write_backup("both.txt", "backup", 1600000500);

    // Under the rule in force here, a file present on both sides is not replaced; only the
    // one-sided files are copied.
    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "sub" / "b.txt"), "bb");
    EXPECT_EQ(modified(backup_root / "a.txt"), 1500000000);
    EXPECT_EQ(read(backup_root / "both.txt"), "backup");
    const auto lines = window.texts(-1);
    // Four lines: the opening line, one Copy line for each of the two copied files, and the
    // closing line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Copying " + window.main + " to " + window.backup + " (12.00 B)\n");
    EXPECT_TRUE(window.logged(-1, "Copy " + (main_root / "a.txt").string() + " to " + (backup_root / "a.txt").string() + "\n"));
    // The closing line counts three handled rows, including the both.txt row that was left as it
    // was.
    EXPECT_EQ(lines[3].substr(0, lines[3].find(" difference(s)")), "3");
    EXPECT_NE(lines[3].find(" difference(s) merged in "), std::string::npos);
    EXPECT_EQ(lines[3].substr(lines[3].size() - 13), " millseconds\n");
    // One comparison before the merge and one after it; the second leaves only the both.txt time
    // difference.
    EXPECT_EQ(window.comparisons, 2);
    EXPECT_EQ(kinds(), std::vector<std::string>({"TIME"}));
}

TEST_F(merge_rules, right_force_replaces_and_the_comparison_then_shows_no_time_rows)
{
    write_main("a.txt", "new", 1600000100);
    write_backup("a.txt", "old", 1600000000);
    write_main("b.txt", "bbb");
    write_backup("only-backup.txt", "kept");
    // The rule name is written in mixed case here, as in other tests, and still selects Force.
    set_conflict_rule("fORCE");

    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "a.txt"), "new");
    EXPECT_EQ(modified(backup_root / "a.txt"), 1600000100);
    // a.txt now matches, its time included, and b.txt was copied, so only the row for
    // only-backup.txt is left; a merge to the right never removes a file that exists only in the
    // backup.
    EXPECT_EQ(kinds(), std::vector<std::string>({"FILE"}));
    EXPECT_TRUE(window.texts(logger::error).empty());
}

TEST_F(merge_rules, rename_keeps_the_old_copy_with_its_content_and_time)
{
    write_main("a.txt", "main version", 1600000000);
    const bfs::path backup_file = write_backup("a.txt", "backup version", 1600000100);
    set_conflict_rule("rename");

    // The kept copy is named from the clock during the merge, so the test brackets the merge with
    // two readings and tries every second in between.
    const std::time_t before = std::time(nullptr);
    merge.OnMergeLeft();
    const std::time_t after = std::time(nullptr);

    EXPECT_EQ(read(main_root / "a.txt"), "backup version");
    int kept = 0;
    for (std::time_t moment = before; moment <= after; ++moment) {
        const bfs::path copy = utils::make_timestamped_name(main_root / "a.txt", &moment);
        if (bfs::exists(copy)) {
            ++kept;
            EXPECT_EQ(read(copy), "main version");
            EXPECT_EQ(modified(copy), 1600000000);
        }
    }
    // Exactly one timestamped copy must exist, holding the replaced main content and its original
    // time.
    EXPECT_EQ(kept, 1);
    // A merge to the left overwrites the main side, so the question names the main archive.
    EXPECT_EQ(questions.at(0).text, "Main archive will be overwritten. Continue?");
    EXPECT_EQ(read(backup_file), "backup version");
}

TEST_F(merge_rules, rename_with_the_old_copy_name_taken_leaves_the_target_alone)
{
    write_main("a.txt", "main version", 1600000100);
    write_backup("a.txt", "backup version", 1600000000);
    const std::time_t now = std::time(nullptr);
    // Every timestamped name from one second before now to thirty seconds after is taken in the
    // backup, so whatever moment the merge uses, the old copy has nowhere to go.
    for (std::time_t moment = now - 1; moment <= now + 30; ++moment)
        folder.write("backup/" + utils::make_timestamped_name("a.txt", &moment).string(), "someone else's");
    set_conflict_rule("Rename");

    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "a.txt"), "backup version");
    // One error for the row whose old copy could not be kept, plus the summary line.
    ASSERT_EQ(window.texts(logger::error).size(), 2u);
    EXPECT_NE(window.texts(logger::error)[0].find("the name is taken"), std::string::npos);
    EXPECT_NE(window.texts(logger::error)[0].find((backup_root / "a.txt").string()), std::string::npos);
    EXPECT_EQ(window.texts(logger::error)[1], "1 of them failed: see the lines above");
}

TEST_F(merge_rules, rename_into_a_read_only_folder_leaves_the_target_alone)
{
    // Root ignores permission bits, so the failure this test needs cannot happen for root.
    if (test_support::running_as_root())
        GTEST_SKIP() << "root writes into read-only folders";
    write_main("a.txt", "main version", 1600000100);
    write_backup("ro/a.txt", "backup version", 1600000000);
    write_main("ro/a.txt", "main version", 1600000100);
    // Only read and search rights remain on ro, so neither the old copy nor the new file can be
    // created in it.
    bfs::permissions(backup_root / "ro", bfs::owner_read | bfs::owner_exe);
    set_conflict_rule("Rename");

    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "ro" / "a.txt"), "backup version");
    EXPECT_TRUE(
        window.logged(logger::error, "Unable to keep the old version of " + (backup_root / "ro" / "a.txt").string()));
}

TEST_F(merge_rules, rename_keeps_no_old_copy_where_a_file_meets_a_folder)
{
    write_main("clash", "main file");
    write_backup("clash/inner", "backup folder's file");
    write_main("clash2/inner", "main folder's file");
    write_backup("clash2", "backup file");
    // Lists every path under the test folder, sorted, to show that nothing was created, removed or
    // renamed.
    const auto names = [this] {
        std::vector<std::string> found;
        for (bfs::recursive_directory_iterator entry(folder.path()), end; entry != end; ++entry)
            found.push_back(entry->path().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    set_conflict_rule("Rename");

    // Both directions run: clash is a file on the main side and a folder in the backup, and clash2
    // the other way round.
    merge.OnMergeRight();
    merge.OnMergeLeft();

    EXPECT_EQ(names(), before);
    const auto errors = window.texts(logger::error);
    EXPECT_FALSE(errors.empty());
    // A file meeting a folder must be reported as that, not as a change made since the comparison.
    for (const std::string& line : errors)
        EXPECT_EQ(line.find("changed since the comparison"), std::string::npos) << line;
    for (const char* folder_side : {"backup/clash", "main/clash2"})
        EXPECT_TRUE(window.logged(logger::error, (folder.path() / folder_side).string() + " is a folder"))
            << folder_side;
}

TEST_F(merge_rules, mock_copy_makes_no_old_copies_and_copies_nothing)
{
    write_main("a.txt", "main version", 1600000100);
    write_backup("a.txt", "backup version", 1600000000);
    write_main("b.txt", "only main");
    // With mock_copy set, the merge logs what it would copy but touches no file.
    window.archive.mock_copy = true;
    set_conflict_rule("Rename");

    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "a.txt"), "backup version");
    EXPECT_FALSE(bfs::exists(backup_root / "b.txt"));
    std::size_t entries = 0;
    for (bfs::directory_iterator entry(backup_root), end; entry != end; ++entry)
        ++entries;
    // The backup folder still holds only a.txt: no old copy was made and b.txt was not copied.
    EXPECT_EQ(entries, 1u);
    // The log still shows the step that would keep the old version, under a name beginning with
    // a_.
    EXPECT_TRUE(window.logged(-1, "Copy " + (backup_root / "a.txt").string() + " to " + (backup_root / "a_").string()));
    // Both rows, the time difference for a.txt and the main-only b.txt, remain after the
    // comparison.
    EXPECT_EQ(rows(), 2u);
}

TEST_F(merge_rules, both_ways_time_beats_size)
{
    // Main's a.txt is longer but one second older, so the newer backup version wins in a two-way
    // merge.
    write_main("a.txt", "0123456789 ten longer", 1600000000);
    write_backup("a.txt", "0123456789!", 1600000001);
    write_main("same.txt", "same");
    write_backup("only.txt", "from backup");

    merge.OnMergeBoth();

    EXPECT_EQ(read(main_root / "a.txt"), "0123456789!");
    EXPECT_EQ(read(main_root / "only.txt"), "from backup");
    EXPECT_EQ(read(backup_root / "same.txt"), "same");
    const auto info = window.texts(logger::info);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0], "File " + (backup_root / "a.txt").string() + " newer than " + (main_root / "a.txt").string());
    EXPECT_EQ(questions.at(0).text, "Archives will be synchronised. Continue?");
    // After the two-way merge, both folders hold the same files and no row is left.
    EXPECT_EQ(rows(), 0u);
}

TEST_F(merge_rules, both_ways_equal_pair_is_left_without_a_line)
{
    const bfs::path a = write_main("a.txt", "same", 1600000000);
    const bfs::path b = write_backup("a.txt", "same", 1600000000);
    // The same size and the same time give 0, and nothing is logged.
    EXPECT_EQ(merge.SynchronisePair(a, b), 0);
    EXPECT_TRUE(window.log.empty());
}

TEST_F(merge_rules, ignore_copies_nothing_both_ways_but_is_the_default_rule_one_way)
{
    write_main("a.txt", "main");
    write_backup("b.txt", "backup");
    // The rule is set once and stays in force for both merges below.
    set_conflict_rule("IGNORE");

    // Under Ignore a two-way merge copies nothing at all, not even files found on only one side.
    merge.OnMergeBoth();
    EXPECT_FALSE(bfs::exists(backup_root / "a.txt"));
    EXPECT_FALSE(bfs::exists(main_root / "b.txt"));

    // A merge to the right under the same rule still copies the main-only a.txt; b.txt stays out
    // of main because this direction writes only to the backup.
    merge.OnMergeRight();
    EXPECT_TRUE(bfs::exists(backup_root / "a.txt"));
    EXPECT_FALSE(bfs::exists(main_root / "b.txt"));
}

TEST_F(merge_rules, row_sizes_follow_the_difference_kind)
{
    window.archive.create_result_table(window.archive.result);
    data::data_table& columns = *window.archive.result;
    // The values fill the columns in table order: main name, path, size and time, then the same
    // for the backup side, and last the kind of difference.
    const auto row = [&](const char* size, const char* time, const char* backup_size, const char* backup_time,
                         const char* kind) {
        return *columns.add_row_values({"", "n", "/m", size, time, "", "n", "/b", backup_size, backup_time, kind});
    };
    // FILE takes the backup size 7, and BACKUP takes the main size 5.
    EXPECT_EQ(merge_command::row_size(row("", "", "7", "1", "FILE")), 7u);
    EXPECT_EQ(merge_command::row_size(row("5", "1", "", "", "BACKUP")), 5u);
    // SIZE takes the backup size, 9.
    EXPECT_EQ(merge_command::row_size(row("5", "1", "9", "1", "SIZE")), 9u);
    // For TIME the newer side's size counts: main time 3 against 2 gives 5, while equal times give
    // the backup's 9.
    EXPECT_EQ(merge_command::row_size(row("5", "3", "9", "2", "TIME")), 5u);
    EXPECT_EQ(merge_command::row_size(row("5", "2", "9", "2", "TIME")), 9u);
    // The kind must match exactly: lowercase "time" or an empty kind counts 0 bytes.
    EXPECT_EQ(merge_command::row_size(row("5", "2", "9", "2", "time")), 0u);
    EXPECT_EQ(merge_command::row_size(row("5", "2", "9", "2", "")), 0u);
}

TEST_F(merge_rules, automatic_only_announces_itself)
{
    write_main("a.txt", "main");
    // Yes to the first call, No to the second: only the confirmed call writes its line, and
    // neither copies anything.
    answers = {true, false};
    merge.OnMergeAutomatic();
    merge.OnMergeAutomatic();
    EXPECT_EQ(questions.at(0).text, "Archives will be automatically synchronised. Continue?");
    EXPECT_EQ(window.texts(-1), std::vector<std::string>({"Automatic merge: coming soon\n"}));
    EXPECT_TRUE(bfs::is_empty(backup_root));
}

// ---- Failures stay with their row ----

TEST_F(merge_failures, a_row_that_cannot_be_copied_fails_alone_and_the_comparison_still_runs)
{
    write_main("a.txt", "a");
    write_main("blocked/x.txt", "x");
    write_main("z.txt", "z");
    // A file where the copy needs a folder: the copy into it fails, as a read-only folder
    // would, also for root.
    write_backup("blocked", "in the way");

    merge.OnMergeRight();

    EXPECT_EQ(read(backup_root / "a.txt"), "a");
    EXPECT_EQ(read(backup_root / "z.txt"), "z");
    // The file in the way is left untouched, while the other rows are still copied.
    EXPECT_EQ(read(backup_root / "blocked"), "in the way");
    ASSERT_EQ(window.texts(logger::error).size(), 2u);
    EXPECT_NE(window.texts(logger::error)[0].find("blocked"), std::string::npos);
    EXPECT_EQ(window.texts(logger::error)[1], "1 of them failed: see the lines above");
    // The comparison after the merge still runs when a row fails.
    EXPECT_EQ(window.comparisons, 2);
    EXPECT_EQ(kinds(), std::vector<std::string>({"BACKUP", "FILE"}));
}

// The closing line counts every row handled, failed or not: without a count of the failures a
// merge whose copies all failed reads as done.
TEST_F(merge_failures, failed_rows_are_counted_in_an_error_line_after_the_closing_line)
{
    write_main("a.txt", "a");
    write_main("blocked/x.txt", "x");
    write_main("stopped/y.txt", "y");
    write_backup("blocked", "in the way");
    write_backup("stopped", "in the way");
    // Finds the index of the first closing line at or after from, or the log size when there is
    // none.
    const auto closing = [this](std::size_t from) {
        for (std::size_t at = from; at < window.log.size(); ++at)
            if (window.log[at].type == -1 && window.log[at].text.find(" difference(s) merged in ") != std::string::npos)
                return at;
        return window.log.size();
    };

    merge.OnMergeRight();

    const std::size_t first = closing(0);
    ASSERT_LT(first + 1, window.log.size());
    // The closing line counts 5 rows handled, the two failed ones among them, and the failure
    // count follows it directly as an error line.
    EXPECT_EQ(window.log[first].text.substr(0, window.log[first].text.find(' ')), "5");
    EXPECT_EQ(window.log[first + 1].type, logger::error);
    EXPECT_EQ(window.log[first + 1].text, "2 of them failed: see the lines above");
    EXPECT_EQ(window.texts(logger::error).size(), 3u);

    // With the blockers gone, the second merge handles only the two rows that failed before.
    bfs::remove(backup_root / "blocked");
    bfs::remove(backup_root / "stopped");
    const std::size_t second_start = window.log.size();
    merge.OnMergeRight();

    const std::size_t second = closing(second_start);
    ASSERT_LT(second, window.log.size());
    EXPECT_EQ(window.log[second].text.substr(0, window.log[second].text.find(' ')), "2");
    EXPECT_EQ(read(backup_root / "blocked" / "x.txt"), "x");
    // Still three errors in total: a merge with no failure adds no failure line.
    EXPECT_EQ(window.texts(logger::error).size(), 3u) << "no line for a merge with no failure";
}

// A name holding a line break would otherwise add lines that read as errors of files that
// don't exist.
TEST_F(merge_failures, each_failed_row_is_one_line_whatever_its_names_hold)
{
    const std::string forged = "a\nUnable to copy secret.txt to public.txt: Permission denied";
    write_main(forged, "main file");
    // A folder of the same name in the backup makes the row fail as a file meeting a folder.
    write_backup(forged + "/inner", "backup folder's file");
    write_main("plain.txt", "main file");
    write_backup("plain.txt/inner", "backup folder's file");
    set_conflict_rule("Force");

    merge.OnMergeRight();

    auto errors = window.texts(logger::error);
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors.back(), "2 of them failed: see the lines above");
    errors.pop_back();
    // The two rows may fail in either order, so the lines are sorted before they are checked.
    std::sort(errors.begin(), errors.end());
    // The line break is shown as the two characters backslash and n, so each failure stays on one
    // log line.
    const std::string shown = "a\\nUnable to copy secret.txt to public.txt: Permission denied";
    EXPECT_EQ(errors[0], "Not copied: " + main_root.string() + "/" + shown + " is a file and " + backup_root.string()
                             + "/" + shown + " is a folder");
    EXPECT_EQ(errors[1], "Not copied: " + (main_root / "plain.txt").string() + " is a file and "
                             + (backup_root / "plain.txt").string() + " is a folder");
}

TEST_F(merge_failures, a_table_of_empty_files_fills_the_bar_and_cancel_does_not_shorten_the_merge)
{
    for (const char* name : {"a", "b", "c"})
        write_main(name, "");
    write_main("d", "dddd");
    int steps = 0;
    // Cancel is clicked at the first progress step.
    window.on_step = [&](CProgressDialog& progress) {
        if (++steps == 1)
            progress.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRESS_CANCEL, BN_CLICKED), 0);
    };

    merge.OnMergeRight();

    // Four steps, one for each file, and all four files are copied: Cancel does not end the merge
    // early.
    EXPECT_EQ(steps, 4);
    for (const char* name : {"a", "b", "c", "d"})
        EXPECT_TRUE(bfs::exists(backup_root / name)) << name;

    // After this, the only row left is the empty file e, so the table totals zero bytes.
    bfs::remove(main_root / "d");
    bfs::remove(backup_root / "d");
    write_main("e", "");
    int last_position = -1;
    window.on_step = [&](CProgressDialog& progress) { last_position = progress.m_progress_bar.GetPos(); };
    merge.OnMergeRight();
    // Even with zero bytes to copy, the bar ends at its largest int value.
    EXPECT_EQ(last_position, 0x7fffffff);
}

TEST_F(merge_failures, a_table_without_the_columns_of_differences_is_an_error_not_a_crash)
{
    write_main("a.txt", "a");
    ASSERT_TRUE(window.compare_folders());
    // This table has only a name column, so the merge finds no column of differences;
    // custom_filter keeps the merge from replacing it with a fresh comparison.
    window.archive.result = std::make_unique<data::data_table>();
    window.archive.result->set_column(1, "name", "Name");
    window.archive.result->add_row_values({"a.txt"});
    window.custom_filter = true;

    merge.OnMergeRight();

    EXPECT_FALSE(bfs::exists(backup_root / "a.txt"));
    EXPECT_EQ(window.texts(logger::error), std::vector<std::string>({"Merge: Column diff does not exist"}));
    // The comparison made by the test, plus the one that still runs after the failed merge.
    EXPECT_EQ(window.comparisons, 2);
}

// ---- Put-off conflicts ----

TEST_F(merge_conflicts, put_off_pairs_wait_for_the_question_and_no_leaves_them)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        write_main(name, "main", 1600000000);
        write_backup(name, "backup", 1600000100);
    }
    write_main("d.txt", "one-sided");
    set_conflict_rule("putoff");
    // Yes to the confirmation, No to the question about the put-off conflicts.
    answers = {true, false};

    merge.OnMergeBoth();

    // The one-sided file is copied during the walk, while the three conflicts are only set aside.
    EXPECT_EQ(read(backup_root / "d.txt"), "one-sided");
    EXPECT_EQ(merge.put_off().size(), 3u);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text, "Conflicts detected: 3. Continue?");
    EXPECT_EQ(questions[1].type, MB_YESNO | MB_ICONHAND);
    EXPECT_TRUE(window.logged(-1, "Merge " + (main_root / "a.txt").string() + " and " + (backup_root / "a.txt").string()
                                      + " delayed\n"));
    EXPECT_EQ(dialogs_shown, 0);
    EXPECT_EQ(read(main_root / "a.txt"), "main");
    // Declining leaves all three conflicts untouched, so the comparison afterwards still shows
    // their rows.
    EXPECT_EQ(rows(), 3u);
    EXPECT_EQ(window.comparisons, 2);
}

TEST_F(merge_conflicts, yes_opens_each_pair_in_turn_and_a_vanished_pair_is_skipped)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        write_main(name, "main", 1600000000);
        write_backup(name, "backup", 1600000100);
    }
    set_conflict_rule("PutOff");
    std::vector<std::string> names;
    // On the first pair, the answer is to copy it to the right, and the backup b.txt is deleted
    // before the next pair comes up; the next dialog shown is cancelled.
    on_dialog = [&](CMergeFileDlg& dialog) {
        names.push_back(dialog.m_name.GetString());
        if (names.size() == 1)
            bfs::remove(backup_root / "b.txt");
        return names.size() == 1 ? IDC_MERGE_COPY_RIGHT : IDCANCEL;
    };

    merge.OnMergeBoth();

    EXPECT_EQ(names, std::vector<std::string>({"a.txt", "c.txt"}));
    EXPECT_EQ(read(backup_root / "a.txt"), "main");
    EXPECT_EQ(read(backup_root / "c.txt"), "backup");
    // A pair whose file vanished gets no dialog, only an error naming the missing file.
    EXPECT_TRUE(window.logged(logger::error, (backup_root / "b.txt").string() + " no longer exists"));

    // The next merge starts with an empty list.
    answers = {true, false};
    merge.OnMergeBoth();
    EXPECT_EQ(questions.back().text, "Conflicts detected: 1. Continue?");
}

TEST_F(merge_conflicts, ask_opens_the_dialog_during_the_walk)
{
    // The main file is newer here, yet copying to the left puts the backup version into main.
    write_main("a.txt", "main", 1600000100);
    write_backup("a.txt", "backup", 1600000000);
    set_conflict_rule("ASK");
    on_dialog = [](CMergeFileDlg&) { return IDC_MERGE_COPY_LEFT; };

    merge.OnMergeBoth();

    // Under Ask, the dialog opens for each conflict as the walk reaches it, not in a list at the
    // end.
    EXPECT_EQ(dialogs_shown, 1);
    EXPECT_EQ(read(main_root / "a.txt"), "backup");
    EXPECT_EQ(rows(), 0u);
}

TEST_F(merge_conflicts, ask_replaces_the_file_as_soon_as_the_user_chooses)
{
    for (const char* name : {"a.txt", "b.txt"}) {
        write_main(name, std::string("main ") + name, 1600000100);
        write_backup(name, std::string("backup ") + name, 1600000000);
    }
    set_conflict_rule("Ask");
    std::vector<std::string> names;
    std::string first_target_at_second_dialog;
    // The order of the pairs is not fixed, so the names come from the dialogs; at the second
    // dialog the first answer must already be on disk.
    on_dialog = [&](CMergeFileDlg& dialog) {
        names.push_back(dialog.m_name.GetString());
        if (names.size() == 2)
            first_target_at_second_dialog = read(backup_root / names[0]);
        return names.size() == 1 ? IDC_MERGE_COPY_RIGHT : IDCANCEL;
    };

    merge.OnMergeBoth();

    // A merge stopped at the second question keeps the first answer.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(first_target_at_second_dialog, "main " + names[0]);
    // The pair whose dialog was cancelled keeps its backup content.
    EXPECT_EQ(read(backup_root / names[1]), "backup " + names[1]);
}

}  // namespace
