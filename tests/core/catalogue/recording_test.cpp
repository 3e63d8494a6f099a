/*
 * Tests how the catalogue archive records a main folder and a backup folder into the SQLite tables
 * [FILE] and [BACKUP]. Each test writes files under the fixture's roots and calls
 * record_main_folder, record_backup_folder, record_folders or the fixture's compare. It then
 * checks the stored rows through SQL, along with byte totals, difference rows, exact error texts
 * and which folders exist on disk. The stepwise tests record the main folder before the backup.
 * The later tests drive failure paths: a missing schema, a closed database, overlapping roots
 * (including roots that meet only through a bind mount), aborting triggers and unreadable folders.
 */
#include "catalogue_fixture.h"

#include <functional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace catalogue_test {
namespace {

namespace bfs = boost::filesystem;

using recording = catalogue_fixture;

// The names cover an explicit write time, nested folders, a dot-file, a double extension, UTF-8
// with a space and bytes that are not valid UTF-8; files written without a time show 1600000000 in
// the expected rows.
TEST_F(recording, records_every_kind_of_name_with_its_folder_texts)
{
    write_main("a.txt", "12345", 1500000000);
    write_main("x/y/b", "xy");
    write_main(".hidden", "h");
    write_main("x/a.tar.gz", "gz");
    write_main("with space/caf\xC3\xA9 menu.txt", "utf");
    write_main("x/y/z/\xFF\xFE raw", "raw");
    ASSERT_TRUE(archive.record_main_folder(error)) << error;

    // Ordering by NAME compares bytes, so ".hidden" (0x2E) comes first and the name starting with
    // 0xFF comes last.
    const auto found = rows("select NAME, FULL_PATH, RELATIVE_PATH, EXTENSION, SIZE, LAST_WRITE_TIME from [FILE] order by NAME");
    const std::string m = main_root.string();
    // EXTENSION is only the last suffix (a.tar.gz gives .gz), a dot-file is its own extension, a
    // name without a dot has none, and RELATIVE_PATH is "/" for files directly in the root.
    const std::vector<db::sqlite_db::record> expected = {
        { ".hidden", m, "/", ".hidden", "1", "1600000000" },
        { "a.tar.gz", m + "/x", "/x", ".gz", "2", "1600000000" },
        { "a.txt", m, "/", ".txt", "5", "1500000000" },
        { "b", m + "/x/y", "/x/y", "", "2", "1600000000" },
        { "caf\xC3\xA9 menu.txt", m + "/with space", "/with space", ".txt", "3", "1600000000" },
        { "\xFF\xFE raw", m + "/x/y/z", "/x/y/z", "", "3", "1600000000" },
    };
    EXPECT_EQ(found, expected);
    // The sum of all content sizes: 1 + 2 + 5 + 2 + 3 + 3 = 16.
    EXPECT_EQ(archive.main_bytes, 16u);
}

TEST_F(recording, root_with_trailing_separator_gives_no_double_separator)
{
    write_main("x/b.txt", "b");
    write_main("a.txt", "a");
    // The trailing separator must not leak into FULL_PATH, which stays the bare root, nor turn
    // RELATIVE_PATH into "//".
    archive.set_root(main_root.string() + "/");
    ASSERT_TRUE(archive.record_main_folder(error)) << error;
    EXPECT_EQ(rows("select FULL_PATH, RELATIVE_PATH from [FILE] order by NAME"),
              (std::vector<db::sqlite_db::record> { { main_root.string(), "/" },
                                                    { main_root.string() + "/x", "/x" } }));
}

TEST_F(recording, sparse_five_gibibyte_file_keeps_its_64_bit_size)
{
    const bfs::path big = write_main("big.img", "");
    // 5 × 2^30 bytes is past 4294967295, so any 32-bit size would wrap; truncate extends the empty
    // file sparsely without writing data.
    const std::uint64_t size = 5368709120ull;
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(size)), 0);
    write_main("small", "abc");
    ASSERT_TRUE(archive.record_main_folder(error)) << error;
    EXPECT_EQ(scalar("select SIZE from [FILE] where NAME = 'big.img'"), "5368709120");
    // 5368709120 plus the 3 bytes of "small" gives 5368709123.
    EXPECT_EQ(archive.main_bytes, size + 3);

    const bfs::path backup_big = write_backup("big.img", "");
    ASSERT_EQ(::truncate(backup_big.c_str(), static_cast<off_t>(size)), 0);
    write_backup("small", "abc");
    ASSERT_TRUE(archive.record_backup_folder(backup_root.string(), table, error, 15)) << error;
    // The same 64-bit total is kept for the first backup, read at index 0.
    EXPECT_EQ(archive.backup_bytes.at(0), size + 3);
}

TEST_F(recording, second_comparison_leaves_no_stale_rows)
{
    write_main("a.txt", "a");
    const bfs::path gone = write_main("x/gone.txt", "g");
    write_backup("a.txt", "a");
    const bfs::path gone_backup = write_backup("y/gone.txt", "g");
    // The first comparison records one gone.txt in each tree, so each table holds 2 rows.
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(scalar("select count(*) from [FILE]"), "2");
    EXPECT_EQ(scalar("select count(*) from [BACKUP]"), "2");

    bfs::remove(gone);
    bfs::remove(gone_backup);
    // After the removals, a second comparison must replace the earlier rows rather than add to
    // them.
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(rows("select NAME from [FILE]"), (std::vector<db::sqlite_db::record> { { "a.txt" } }));
    EXPECT_EQ(rows("select NAME, BACKUP_ID from [BACKUP]"), (std::vector<db::sqlite_db::record> { { "a.txt", "0" } }));
    // a.txt matches in both trees, so no difference rows are left over from the first run's
    // gone.txt entries.
    EXPECT_TRUE(table->rows.empty());
}

TEST_F(recording, file_catalogue_is_rebuilt_on_every_opening)
{
    const std::string file = (folder.path() / "catalogue.db").string();
    write_main("a.txt", "a");
    {
        fs::file_archive first;
        first.database_file = file;
        first.schema_file = resource("schema.sql");
        first.set_root(main_root.string());
        ASSERT_TRUE(first.open_database(error, db::sqlite_db::file_mode)) << error;
        ASSERT_TRUE(first.record_main_folder(error)) << error;
        // The extra table shows whether reopening keeps or rebuilds the file's contents.
        ASSERT_TRUE(first.database.execute("create table EXTRA (X)")) << first.database.last_error();
    }
    fs::file_archive again;
    again.database_file = file;
    again.schema_file = resource("schema.sql");
    again.set_root(main_root.string());
    ASSERT_TRUE(again.open_database(error, db::sqlite_db::file_mode)) << error;
    db::sqlite_db::record row;
    // A count of 1 means FILE exists and EXTRA is gone, so opening rebuilt the schema instead of
    // reusing the old database.
    ASSERT_TRUE(again.database.execute_scalar("select count(*) from sqlite_master where name in ('EXTRA', 'FILE')", row));
    EXPECT_EQ(row, db::sqlite_db::record { "1" });
    ASSERT_TRUE(again.database.execute_scalar("select count(*) from [FILE]", row));
    EXPECT_EQ(row, db::sqlite_db::record { "0" });
    ASSERT_TRUE(again.record_main_folder(error)) << error;
    ASSERT_TRUE(again.database.execute_scalar("select NAME from [FILE]", row));
    EXPECT_EQ(row, db::sqlite_db::record { "a.txt" });
}

TEST_F(recording, opening_reports_a_missing_schema_file)
{
    fs::file_archive other;
    // Memory mode is used; the schema read fails first, and its error text is checked exactly.
    other.database_file = folder.path().filename().string() + "-other";
    other.schema_file = (folder.path() / "no-schema.sql").string();
    EXPECT_FALSE(other.open_database(error, db::sqlite_db::memory_mode));
    EXPECT_EQ(error, "Unable to open file " + other.schema_file);
}

TEST_F(recording, recording_before_opening_fails_without_touching_sqlite)
{
    fs::file_archive closed;
    closed.set_root(main_root.string());
    // No open_database call precedes this, so both recording calls must fail with the same
    // message.
    EXPECT_FALSE(closed.record_main_folder(error));
    EXPECT_EQ(error, "Catalogue database is not open");
    error.clear();
    data::data_table* none = nullptr;
    EXPECT_FALSE(closed.record_backup_folder(backup_root.string(), none, error, 15));
    EXPECT_EQ(error, "Catalogue database is not open");
    // The table pointer passed by reference stays null on this failure.
    EXPECT_EQ(none, nullptr);
}

TEST_F(recording, empty_root_text_creates_nothing_and_keeps_the_root)
{
    // An empty root text is ignored; the earlier root stays in place.
    archive.set_root("");
    EXPECT_EQ(archive.root(), main_root);
    const bfs::path missing = folder.path() / "new" / "main";
    // A root that does not exist is created together with its missing parent "new".
    archive.set_root(missing.string());
    EXPECT_TRUE(bfs::is_directory(missing));
}

TEST_F(recording, missing_backup_folder_is_created)
{
    write_main("a.txt", "a");
    const bfs::path backup = folder.path() / "deep" / "backup";
    ASSERT_TRUE(archive.record_main_folder(error)) << error;
    // The backup path two levels below a missing "deep" is created before it is recorded.
    ASSERT_TRUE(archive.record_backup_folder(backup.string(), table, error, 15)) << error;
    EXPECT_TRUE(bfs::is_directory(backup));
    ASSERT_EQ(table->rows.size(), 1u);
    // The backup tree is empty, so the single difference row, for a.txt, carries "BACKUP" in its
    // eleventh cell.
    EXPECT_EQ(table->rows[0]->cells[10], "BACKUP");
}

// The whole comparison in one call takes the same checks as its two steps.
TEST_F(recording, whole_comparison_creates_a_missing_backup_and_refuses_an_overlapping_one)
{
    write_main("a.txt", "a");
    write_main("bk/b.txt", "b");
    const bfs::path backup = folder.path() / "deep" / "backup";
    // Both main files, a.txt and bk/b.txt, lack a backup copy, giving 2 difference rows.
    ASSERT_TRUE(archive.record_folders(backup.string(), table, error, 15)) << error;
    EXPECT_TRUE(bfs::is_directory(backup));
    EXPECT_EQ(table->rows.size(), 2u);

    // A backup inside the main tree is refused even when the whole comparison runs in one call,
    // and nothing reaches [BACKUP].
    EXPECT_FALSE(archive.record_folders((main_root / "bk").string(), table, error, 15));
    EXPECT_NE(error.find("overlap"), std::string::npos) << error;
    EXPECT_EQ(scalar("select count(*) from [BACKUP]"), "0");
}

TEST_F(recording, overlapping_roots_are_refused_before_the_backup_is_recorded)
{
    write_main("a.txt", "a");
    write_main("bk/b.txt", "b");
    bfs::create_directories(folder.path() / "main2");
    bfs::create_directory_symlink(main_root, folder.path() / "alias");
    ASSERT_TRUE(archive.record_main_folder(error)) << error;

    // The candidates are a child of main, a missing grandchild, main's parent, main itself, a
    // symlink to main and a child reached through that symlink.
    for (const bfs::path& backup : { main_root / "bk", main_root / "new" / "bk", folder.path(), main_root,
                                     folder.path() / "alias", folder.path() / "alias" / "bk" }) {
        error.clear();
        EXPECT_FALSE(archive.record_backup_folder(backup.string(), table, error, 15)) << backup;
        EXPECT_NE(error.find("overlap"), std::string::npos) << error;
        EXPECT_EQ(scalar("select count(*) from [BACKUP]"), "0") << backup;
    }
    // The refusal comes before any folder is created for the missing "new/bk".
    EXPECT_FALSE(bfs::exists(main_root / "new"));
    // A sibling whose name starts like the main folder's is no overlap.
    EXPECT_TRUE(archive.record_backup_folder((folder.path() / "main2").string(), table, error, 15)) << error;
}

// Runs `step` in a child of its own mount namespace with `mounted` bind-mounted on `mount_point`
// (the mount goes with the child) and answers what it said and its exit code; 77 where no such
// namespace or mount can be made.
struct namespace_run {
    // Stays 3 when pipe, fork or wait fails, when the child is killed by a signal, or when it
    // cannot write all of its text.
    int code { 3 };
    // The text the child wrote to the pipe, gathered in full by the parent.
    std::string said;
};

namespace_run run_with_bind_mount(const bfs::path& mounted, const bfs::path& mount_point,
                                  const std::function<int(std::string& said)>& step)
{
    namespace_run run;
    int channel[2];
    // If no pipe can be made, no child is started and code stays 3.
    if (::pipe(channel) != 0)
        return run;
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0) {
        ::close(channel[0]);
        // 77 is kept when the namespace or either mount cannot be made, so the step never runs.
        int code = 77;
        std::string said;
        // Making "/" recursively private after unshare stops the bind mount from propagating back
        // to the parent's mount namespace.
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount(mounted.c_str(), mount_point.c_str(), nullptr, MS_BIND, nullptr) == 0)
            code = step(said);
        // One write sends all the text; a short write turns the exit code into 3 so partial text
        // is not taken as a result.
        const ssize_t written = ::write(channel[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? code : 3);
    }
    ::close(channel[1]);
    char buffer[512];
    // Reads until end of file or an error; the child's archive changes stay in its own copy of
    // memory.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        run.said.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    // Only a normal exit sets the code; any other status leaves the default 3.
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.code = WEXITSTATUS(status);
    return run;
}

// A bind mount of the main folder shows it under a second path that no resolving of text leads
// back to; a backup below that path lies inside the main tree all the same.
TEST_F(recording, roots_that_meet_through_a_bind_mount_are_refused)
{
    write_main("a.txt", "a");
    const bfs::path bound = folder.path() / "bindmain";
    bfs::create_directories(bound);
    // The step returns 1 if the whole comparison accepts bk below the mount, 2 if the stepwise
    // backup accepts the mount point itself, and 0 if both are refused.
    const namespace_run run = run_with_bind_mount(main_root, bound, [&](std::string& said) {
        // The whole comparison writes its error straight into `said`; the stepwise error is
        // appended after a newline.
        if (archive.record_folders((bound / "bk").string(), table, said, 15))
            return 1;
        std::string backup_error;
        const bool accepted = archive.record_backup_folder(bound.string(), table, backup_error, 15);
        said += "\n" + backup_error;
        return accepted ? 2 : 0;
    });
    if (run.code == 77)
        GTEST_SKIP() << "no mount namespace of one's own to bind-mount in";
    EXPECT_EQ(run.code, 0) << run.said;
    // Both errors name the paths as given, not as resolved through the mount.
    EXPECT_EQ(run.said, "The main folder " + main_root.string() + " and the backup folder " + (bound / "bk").string()
                      + " overlap: one lies inside the other\nThe main folder " + main_root.string()
                      + " and the backup folder " + bound.string() + " overlap: one lies inside the other");
    // Seen from the parent, no bk folder was created in main by either refused attempt.
    EXPECT_FALSE(bfs::exists(main_root / "bk"));
}

// A main subfolder bind-mounted elsewhere: no path climbs from the mount back into the main tree,
// yet a backup made below it lands inside that tree, and a main folder there lies inside a backup
// holding the subfolder.
TEST_F(recording, roots_that_meet_through_a_mounted_subfolder_are_refused)
{
    write_main("a.txt", "a");
    write_main("sub/s.txt", "s");
    const bfs::path view = folder.path() / "view";
    bfs::create_directories(view);
    // Within the child, main/sub also appears at view, so view/bk lies inside the main tree.
    const namespace_run run = run_with_bind_mount(main_root / "sub", view, [&](std::string& said) {
        int code = 0;
        // Each pairing through the whole comparison, then through its two steps.
        const auto refused = [&](const bfs::path& main, const bfs::path& backup) {
            archive.set_root(main.string());
            std::string whole;
            std::string stepwise;
            if (archive.record_folders(backup.string(), table, whole, 15))
                code = 1;
            // The stepwise path fails the check if recording the main folder fails or if the
            // backup step is accepted.
            if (!archive.record_main_folder(stepwise) || archive.record_backup_folder(backup.string(), table, stepwise, 15))
                code = 1;
            if (scalar("select count(*) from [BACKUP]") != "0")
                code = 2;
            // Each pairing appends two errors, whole then stepwise, which is why each message
            // appears twice.
            said += whole + "\n" + stepwise + "\n";
        };
        // Backup below the mounted subfolder, with main as the main folder.
        refused(main_root, view / "bk");
        // Main folder at the mount, backup at main_root, which holds the mounted subfolder.
        refused(view, main_root);
        return code;
    });
    if (run.code == 77)
        GTEST_SKIP() << "no mount namespace of one's own to bind-mount in";
    EXPECT_EQ(run.code, 0) << run.said;
    const std::string first = "The main folder " + main_root.string() + " and the backup folder "
        + (view / "bk").string() + " overlap: one lies inside the other\n";
    const std::string second = "The main folder " + view.string() + " and the backup folder " + main_root.string()
        + " overlap: one lies inside the other\n";
    // The expected order follows the two calls of `refused`, each adding its message twice.
    EXPECT_EQ(run.said, first + first + second + second);
    EXPECT_FALSE(bfs::exists(main_root / "sub" / "bk"));
    // With the child gone, view is again the plain empty directory, with nothing left in it.
    EXPECT_EQ(bfs::directory_iterator(view), bfs::directory_iterator());
}

TEST_F(recording, mock_mode_leaves_missing_backup_folder_to_the_mock_action)
{
    const bfs::path backup = folder.path() / "deep" / "backup";
    std::vector<std::pair<bfs::path, bfs::path>> actions;
    // With mock_copy set, the missing backup folder is passed to on_mock_action rather than
    // created.
    archive.mock_copy = true;
    archive.on_mock_action = [&actions](const bfs::path& source, const bfs::path& target) {
        actions.emplace_back(source, target);
    };
    ASSERT_TRUE(archive.record_main_folder(error)) << error;
    // The return value is not checked; only the folder left on disk and the recorded actions are.
    archive.record_backup_folder(backup.string(), table, error, 15);
    EXPECT_FALSE(bfs::exists(folder.path() / "deep"));
    // Exactly one action is expected, carrying main_root as source and the backup path as target.
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].first, main_root);
    EXPECT_EQ(actions[0].second, backup);
}

TEST_F(recording, failing_insert_in_backup_tree_rolls_back_that_tree)
{
    write_main("a.txt", "a");
    write_backup("a.txt", "a");
    ASSERT_TRUE(compare()) << error;
    write_backup("x/bad.txt", "b");
    write_backup("x/good.txt", "g");
    // The trigger aborts only the insert of bad.txt, after earlier rows of the same tree may
    // already be inserted.
    ASSERT_TRUE(archive.database.execute(
        "create trigger REFUSE before insert on [BACKUP] when NEW.NAME = 'bad.txt' "
        "begin select raise(abort, 'refused bad.txt'); end"));

    EXPECT_FALSE(compare());
    EXPECT_NE(error.find("refused bad.txt"), std::string::npos) << error;
    // The whole backup tree is rolled back, including the a.txt row from the earlier comparison,
    // while [FILE] keeps its 1 row.
    EXPECT_EQ(scalar("select count(*) from [BACKUP]"), "0");
    EXPECT_EQ(scalar("select count(*) from [FILE]"), "1");
    // No differences are shown for a tree that wasn't recorded.
    EXPECT_TRUE(archive.result->rows.empty());
    // The connection is left without an open transaction.
    EXPECT_TRUE(archive.database.begin_transaction());
    EXPECT_TRUE(archive.database.rollback_transaction());
}

TEST_F(recording, failing_insert_in_main_tree_keeps_the_previous_rows)
{
    write_main("a.txt", "a");
    ASSERT_TRUE(archive.record_main_folder(error)) << error;
    write_main("bad.txt", "b");
    // The trigger refuses only bad.txt, so a.txt recorded earlier must survive the failed
    // re-recording.
    ASSERT_TRUE(archive.database.execute(
        "create trigger REFUSE before insert on [FILE] when NEW.NAME = 'bad.txt' "
        "begin select raise(abort, 'refused bad.txt'); end"));
    // The failure must leave the earlier rows in place instead of an emptied or half-written
    // table.
    EXPECT_FALSE(archive.record_main_folder(error));
    EXPECT_NE(error.find("refused bad.txt"), std::string::npos) << error;
    EXPECT_EQ(rows("select NAME from [FILE]"), (std::vector<db::sqlite_db::record> { { "a.txt" } }));
    EXPECT_TRUE(archive.database.begin_transaction());
    EXPECT_TRUE(archive.database.rollback_transaction());
}

TEST_F(recording, missing_main_root_is_a_failed_recording)
{
    archive.set_root(main_root.string());
    // The root was accepted by set_root and is removed afterwards, so the failure comes from
    // recording itself.
    bfs::remove_all(main_root);
    EXPECT_FALSE(archive.record_main_folder(error));
    EXPECT_NE(error.find(main_root.string()), std::string::npos) << error;
}

TEST_F(recording, unreadable_subfolder_is_a_failed_recording)
{
    // Permissions do not stop the root user, so the check could not fail there.
    if (test_support::running_as_root())
        GTEST_SKIP() << "root reads every folder";
    write_main("a.txt", "a");
    const bfs::path locked = write_main("locked/b.txt", "b").parent_path();
    write_backup("a.txt", "a");
    ASSERT_TRUE(compare()) << error;
    // EXPECT rather than ASSERT below lets the restoring permissions call run even when a check
    // fails.
    bfs::permissions(locked, bfs::no_perms);
    EXPECT_FALSE(archive.record_main_folder(error));
    EXPECT_NE(error.find("locked"), std::string::npos) << error;
    bfs::permissions(locked, bfs::owner_all);
}

TEST_F(recording, a_root_that_is_a_file_or_unreadable_is_named_with_what_failed_and_why)
{
    write_main("a.txt", "a");
    // plain.txt is a file, used as the main root and then as the backup root.
    const bfs::path plain = folder.write("plain.txt", "not a folder");
    archive.set_root(plain.string());
    EXPECT_FALSE(archive.record_main_folder(error));
    EXPECT_EQ(error, "Main folder " + plain.string() + " is not a folder");
    archive.set_root(main_root.string());
    EXPECT_FALSE(archive.record_folders(plain.string(), table, error, 15));
    EXPECT_EQ(error, "Backup folder " + plain.string() + " is not a folder");
    if (test_support::running_as_root())
        GTEST_SKIP() << "root reads every folder";
    // Permissions are restored before the error is compared, so a failing comparison does not
    // leave main_root locked.
    bfs::permissions(main_root, bfs::no_perms);
    EXPECT_FALSE(archive.record_main_folder(error));
    bfs::permissions(main_root, bfs::owner_all);
    EXPECT_EQ(error, "Cannot read folder " + main_root.string() + ": Permission denied");
}

TEST_F(recording, links_to_files_are_recorded_and_links_to_folders_are_not_entered)
{
    write_main("real/a.txt", "a");
    // A link to a file is recorded under the link's own name with the target's size of 1.
    bfs::create_symlink(main_root / "real" / "a.txt", main_root / "link.txt");
    // The folder link is not entered, or a.txt would appear twice, and the dangling link gives no
    // row.
    bfs::create_directory_symlink(main_root / "real", main_root / "folder-link");
    bfs::create_symlink(main_root / "nowhere", main_root / "dangling");
    ASSERT_TRUE(archive.record_main_folder(error)) << error;
    EXPECT_EQ(rows("select NAME, SIZE from [FILE] order by NAME"),
              (std::vector<db::sqlite_db::record> { { "a.txt", "1" }, { "link.txt", "1" } }));
}

TEST_F(recording, a_failed_comparison_keeps_the_rows_on_show)
{
    write_main("a.txt", "a");
    write_main("z.txt", "z");
    // With an empty backup tree, each of the 2 main files gives one difference row.
    ASSERT_TRUE(compare()) << error;
    ASSERT_EQ(archive.result->rows.size(), 2u);

    // The main tree fails to record: its rows stay.
    write_main("bad.txt", "b");
    ASSERT_TRUE(archive.database.execute(
        "create trigger REFUSE before insert on [FILE] when NEW.NAME = 'bad.txt' "
        "begin select raise(abort, 'refused bad.txt'); end"));
    // The aborted main recording must not clear the 2 rows already shown.
    EXPECT_FALSE(archive.record_main_folder(error));
    EXPECT_EQ(archive.result->rows.size(), 2u);
    ASSERT_TRUE(archive.database.execute("drop trigger REFUSE"));

    // The difference query fails on its second row: nothing of the half-read result shows.
    ASSERT_TRUE(archive.prepare_script(archive.diff_script,
                                       "select ID, NAME, FULL_PATH, SIZE, LAST_WRITE_TIME, ?, ?, ?, '', '', "
                                       "case when NAME = 'z.txt' then abs(-9223372036854775807 - 1) else 'BACKUP' end "
                                       "from [FILE] order by NAME",
                                       error, true))
        << error;
    // The query fails on its second row with SQLite's integer overflow error.
    EXPECT_FALSE(archive.query_differences(0, table, 15, error));
    EXPECT_NE(error.find("overflow"), std::string::npos) << error;
    // The 2 rows still shown are the earlier result, not the single row read before the failure.
    ASSERT_EQ(archive.result->rows.size(), 2u);
    EXPECT_EQ(archive.result->rows[0]->cells[10], "BACKUP");
}

TEST(relative_path, keeps_the_elements_after_the_root)
{
    using fs::file_archive;
    // A path equal to the root gives an empty path.
    EXPECT_EQ(file_archive::relative_path("/m/x", "/m/x"), bfs::path());
    EXPECT_EQ(file_archive::relative_path("/m/x/y/a.txt", "/m"), bfs::path("/x/y/a.txt"));
    EXPECT_EQ(file_archive::relative_path("/m/x/a.txt", "/m/"), bfs::path("/x/a.txt"));
    // A root sharing no element beyond "/" leaves the path whole.
    EXPECT_EQ(file_archive::relative_path("/m/x/a.txt", "/other/x"), bfs::path("/m/x/a.txt"));
    // Only the shared leading element /m is stripped when the root goes on to /y, leaving
    // /x/a.txt.
    EXPECT_EQ(file_archive::relative_path("/m/x/a.txt", "/m/y"), bfs::path("/x/a.txt"));
}

} // namespace
} // namespace catalogue_test
