// Merges where the trees are not what the comparison saw, or hold what no merge may touch.

#include "catalogue_fixture.h"

#include "core/fs/copy_temporary.h"

#include "support/file_size_cap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace catalogue_test {
namespace {

namespace bfs = boost::filesystem;

class merge_safety : public catalogue_fixture {
protected:
    static fs::file_archive::chooser choose(int direction)
    {
        return [direction](const bfs::path&, const bfs::path&) { return direction; };
    }

    const data::data_row& row_named(const std::string& name) const { return *by_name(*table).at(name); }
    const data::data_row& row_of(const std::string& kind, const std::string& name) const
    {
        for (const data::data_row* row : table->rows)
            if (row->cells[10] == kind && row->cells[kind == "FILE" ? 6 : 1] == name)
                return *row;
        throw std::runtime_error("no " + kind + " row for " + name);
    }

    // What a merge killed while copying onto `target` leaves beside it.
    static bfs::path interrupted_copy(const bfs::path& target, const std::string& partial)
    {
        bfs::path temporary;
        const int handle = fs::create_copy_temporary(target, temporary);
        EXPECT_GE(handle, 0) << target;
        if (handle >= 0) {
            EXPECT_EQ(::write(handle, partial.data(), partial.size()), static_cast<ssize_t>(partial.size()));
            ::close(handle);
        }
        return temporary;
    }

    // Runs a merge of the whole table in a child process killed, as by kill -9, when a copy
    // reaches `step`, after `meanwhile` has seen each step; false when the child ended otherwise.
    bool merge_killed_at(fs::copy_step step, int direction,
                         const std::function<void(fs::copy_step)>& meanwhile = nullptr)
    {
        return merge_killed_when(
            [step, meanwhile](fs::copy_step reached) {
                if (meanwhile)
                    meanwhile(reached);
                return reached == step;
            },
            direction);
    }
    // The same, killed at the first step `kill` answers true for, each row prepared by `prepare`.
    bool merge_killed_when(const std::function<bool(fs::copy_step)>& kill, int direction,
                           const fs::file_archive::before_copy& prepare = fs::file_archive::before_copy())
    {
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            fs::on_copy_step = [kill](fs::copy_step reached) {
                if (kill(reached))
                    ::raise(SIGKILL);
            };
            std::string merge_error;
            archive.merge_rows(backup_root.string(), *table, nullptr, choose(direction), merge_error, prepare);
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // The files below `root` whose names have the temporaries' form.
    static std::vector<bfs::path> temporaries_below(const bfs::path& root)
    {
        std::vector<bfs::path> found;
        for (bfs::recursive_directory_iterator entry(root), end; entry != end; ++entry) {
            const std::string name = entry->path().filename().string();
            if (fs::is_copy_temporary(name.data(), name.size()))
                found.push_back(entry->path());
        }
        return found;
    }

    // The files below `root`, temporaries aside, that carry an attribute of this program's.
    static std::vector<bfs::path> placed_files_marked(const bfs::path& root)
    {
        std::vector<bfs::path> found;
        for (bfs::recursive_directory_iterator entry(root), end; entry != end; ++entry) {
            const std::string name = entry->path().filename().string();
            if (fs::is_copy_temporary(name.data(), name.size()))
                continue;
            char names[4096];
            const ssize_t length = ::llistxattr(entry->path().c_str(), names, sizeof(names));
            for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
                if (std::strncmp(names + at, "user.tarvoline", 14) == 0)
                    found.push_back(entry->path());
            }
        }
        return found;
    }

    static bool keeps_extended_attributes(const bfs::path& folder)
    {
        const bfs::path probe = folder / "attribute-probe";
        { std::ofstream(probe.string()) << "probe"; }
        const bool kept = ::setxattr(probe.c_str(), "user.tarvoline.probe", "1", 1, 0) == 0;
        bfs::remove(probe);
        return kept;
    }

    // The records of copies in flight in `settings`.
    static std::vector<bfs::path> records_of(const bfs::path& settings)
    {
        std::vector<bfs::path> records;
        for (bfs::directory_iterator entry(settings), end; entry != end; ++entry) {
            if (entry->path().filename().string().rfind("tarvoline-copies-", 0) == 0)
                records.push_back(entry->path());
        }
        return records;
    }
    static std::size_t records_in(const bfs::path& settings) { return records_of(settings).size(); }

    // The temporaries below the backup that no record in `settings` names (a name taken back with
    // "-" no longer names it): a kill now would leave them for a comparison to take for the user's
    // files.
    std::vector<std::string> unnamed_temporaries(const bfs::path& settings) const
    {
        std::multiset<std::string> named;
        for (const bfs::path& record : records_of(settings)) {
            std::istringstream lines(test_support::temp_folder::read(record));
            for (std::string line; std::getline(lines, line);) {
                const std::string name = line.substr(line.rfind('/') + 1);
                if (line.rfind("+", 0) == 0)
                    named.insert(name);
                else if (line.rfind("-", 0) == 0 && named.count(name) != 0)
                    named.erase(named.find(name));
            }
        }
        std::vector<std::string> unnamed;
        for (const bfs::path& temporary : temporaries_below(backup_root)) {
            if (named.count(temporary.filename().string()) == 0)
                unnamed.push_back(temporary.filename().string());
        }
        return unnamed;
    }
    static void delete_records(const bfs::path& settings)
    {
        for (const bfs::path& record : records_of(settings))
            bfs::remove(record);
    }

    // Keeps the record in `settings` and the log's lines in `notes`.
    void keep_record_in(const bfs::path& settings, bool make = true)
    {
        if (make)
            bfs::create_directories(settings);
        archive.set_copy_record_folder(settings.string());
        archive.on_note = [this](const std::string& line) { notes.push_back(line); };
    }

    static std::string removed_line(const bfs::path& folder)
    {
        return "Removed 1 temporaries of an interrupted copy in " + folder.string();
    }

    // A merge of the new d/new.bin killed past the mark, the record kept in `settings`: the one
    // temporary it leaves.
    bfs::path leftover_of_a_killed_merge(const bfs::path& settings)
    {
        keep_record_in(settings);
        write_main("d/new.bin", "new", 1600000000);
        EXPECT_TRUE(compare()) << error;
        EXPECT_TRUE(merge_killed_at(fs::copy_step::unmarked, 1));
        const auto left = temporaries_below(backup_root);
        EXPECT_EQ(left.size(), 1u);
        return left.empty() ? bfs::path() : left.front();
    }

    // The comparison that follows has removed `leftover` and its record, and listed nothing of it.
    void expect_removed_with_its_record(const bfs::path& leftover, const bfs::path& settings)
    {
        EXPECT_FALSE(bfs::exists(leftover));
        EXPECT_EQ(by_name(*table).count(leftover.filename().string()), 0u);
        EXPECT_EQ(notes, std::vector<std::string>({ removed_line(backup_root / "d") }));
        EXPECT_EQ(records_in(settings), 0u);
    }

    // The Rename rule's preparation: each replaced file kept beside itself as `old_version_of` names.
    fs::file_archive::before_copy keeping_old_versions()
    {
        return [this](const bfs::path&, const bfs::path& target, bool replacing, std::string& failure, int& code,
                      bfs::path& old_version) {
            if (!replacing)
                return true;
            if (!archive.keep_old_version(target, old_version_of(target), failure, code))
                return false;
            old_version = old_version_of(target);
            return true;
        };
    }
    static bfs::path old_version_of(const bfs::path& file) { return file.string() + "_20260101_000000"; }
    // The record kept in `settings`, and d/f, older in the backup than in main: the backup's file.
    bfs::path one_file_to_replace(const bfs::path& settings)
    {
        keep_record_in(settings);
        write_main("d/f", "main", 1600000000);
        return write_backup("d/f", "old", 1500000000);
    }

    void TearDown() override
    {
        fs::on_copy_step = nullptr;
        fs::refused_by_file_system = fs::refusals();
    }

    std::vector<std::string> notes;

    fs::copy_counts counters;
};

TEST_F(merge_safety, file_and_folder_of_one_name_fail_their_row_alone)
{
    write_main("x", "main file", 1500000000);
    write_backup("x/x", "never compared with main's x", 1600000000);
    write_main("y/inner.txt", "main inner", 1600000000);
    write_backup("y", "backup file", 1500000000);
    write_main("fine.txt", "f");
    ASSERT_TRUE(compare()) << error;

    EXPECT_FALSE(archive.merge_row(backup_root.string(), row_of("BACKUP", "x"), &counters, choose(1), error));
    EXPECT_NE(error.find((main_root / "x").string()), std::string::npos) << error;
    EXPECT_NE(error.find((backup_root / "x").string()), std::string::npos) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "x" / "x"), "never compared with main's x");

    EXPECT_FALSE(archive.merge_row(backup_root.string(), row_of("FILE", "y"), &counters, choose(-1), error));
    EXPECT_NE(error.find((main_root / "y").string()), std::string::npos) << error;
    EXPECT_EQ(test_support::temp_folder::read(main_root / "y" / "inner.txt"), "main inner");
    EXPECT_EQ(values(counters), (std::vector<std::uint64_t> { 0, 0, 0, 0 }));

    ASSERT_TRUE(archive.merge_row(backup_root.string(), row_named("fine.txt"), &counters, choose(1), error)) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "fine.txt"), "f");

    // Only a caller that asks for it puts a file into a folder of the target's name.
    EXPECT_FALSE(archive.copy_with_choice(main_root / "x", backup_root / "x", &counters, nullptr, error));
    EXPECT_TRUE(archive.copy_with_choice(main_root / "x", backup_root / "x", &counters, nullptr, error,
                                         fs::file_archive::onto_folder::copy_into)) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "x" / "x"), "main file");
}

TEST_F(merge_safety, source_behind_a_linked_folder_is_refused)
{
    write_main("d/a.txt", "newer main", 1600000000);
    const bfs::path outside = folder.write("outside/a.txt", "older, never compared", 1500000000);
    bfs::create_directories(backup_root);
    bfs::create_directory_symlink(outside.parent_path(), backup_root / "d");
    ASSERT_TRUE(compare()) << error;

    EXPECT_FALSE(archive.merge_row(backup_root.string(), row_named("a.txt"), &counters, choose(-1), error));
    EXPECT_NE(error.find((backup_root / "d").string()), std::string::npos) << error;
    EXPECT_EQ(test_support::temp_folder::read(main_root / "d" / "a.txt"), "newer main");
    EXPECT_EQ(counters.entries_handled, 0u);
}

TEST_F(merge_safety, set_id_bits_go_when_the_copy_belongs_to_someone_else)
{
    if (!test_support::running_as_root())
        GTEST_SKIP() << "only root makes a copy owned by another than the source's owner";
    const bfs::path foreign = write_main("foreign", "#!/bin/sh\n");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(foreign.c_str(), 06755), 0);
    const bfs::path own = write_main("own", "#!/bin/sh\n");
    ASSERT_EQ(::chmod(own.c_str(), 06755), 0);
    bfs::create_directories(backup_root);

    ASSERT_TRUE(archive.copy_file(foreign, backup_root / "foreign", error)) << error;
    ASSERT_TRUE(archive.copy_file(own, backup_root / "own", error)) << error;
    struct ::stat copied {};
    ASSERT_EQ(::stat((backup_root / "foreign").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat((backup_root / "own").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_mode & 07777, 06755u);
}

TEST_F(merge_safety, target_changed_since_the_comparison_is_kept)
{
    write_main("a.txt", "main", 1500000000);
    const bfs::path edited = write_backup("a.txt", "backup", 1400000000);
    write_main("b.txt", "main b", 1500000000);
    write_main("c.txt", "main c", 1600000000);
    write_backup("c.txt", "backup c", 1500000000);
    ASSERT_TRUE(compare()) << error;
    folder.write("backup/a.txt", "edited after the comparison", 1700000000);
    folder.write("backup/b.txt", "appeared after the comparison", 1700000000);

    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error));
    EXPECT_NE(error.find("a.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("b.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("changed since the comparison"), std::string::npos) << error;
    EXPECT_EQ(test_support::temp_folder::read(edited), "edited after the comparison");
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "b.txt"), "appeared after the comparison");
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "c.txt"), "main c") << "an unchanged target is merged";
    EXPECT_EQ(counters.files_copied, 1u);
}

TEST_F(merge_safety, interrupted_copies_are_neither_compared_nor_left_behind)
{
    write_main("a.txt", "complete", 1500000000);
    bfs::create_directories(backup_root);
    const bfs::path main_partial = interrupted_copy(main_root / "a.txt", "partial");
    const bfs::path backup_partial = interrupted_copy(backup_root / "a.txt", "partial too");
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(by_name(*table).count(main_partial.filename().string()), 0u);
    EXPECT_EQ(by_name(*table).count(backup_partial.filename().string()), 0u);
    EXPECT_FALSE(bfs::exists(main_partial));
    EXPECT_FALSE(bfs::exists(backup_partial));

    // One left after the comparison goes when the merge writes into its folder.
    const bfs::path later_partial = interrupted_copy(backup_root / "a.txt", "partial again");
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "a.txt"), "complete");
    EXPECT_FALSE(bfs::exists(later_partial));
}

// Only a temporary this program made is one: a user's file of such a name is compared and copied,
// and a leftover goes at the next comparison even when nothing is copied into its folder again.
TEST_F(merge_safety, users_files_named_like_temporaries_are_kept_and_leftovers_go_with_a_line)
{
    std::vector<std::string> notes;
    archive.on_note = [&notes](const std::string& line) { notes.push_back(line); };
    write_main("d/.notes.tarvoline-2024abcd", "a user's notes");
    write_backup("d/.plan.tarvoline-v2final1", "a user's plan");
    bfs::create_directories(backup_root / "e");
    // The copy of a file that has gone from the main folder since.
    const bfs::path leftover = interrupted_copy(backup_root / "e" / "gone.bin", "partial");
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(row_of("BACKUP", ".notes.tarvoline-2024abcd").cells[10], "BACKUP");
    EXPECT_EQ(row_of("FILE", ".plan.tarvoline-v2final1").cells[10], "FILE");
    EXPECT_EQ(table->rows.size(), 2u);
    EXPECT_FALSE(bfs::exists(leftover));
    EXPECT_EQ(notes, std::vector<std::string>(
                         { "Removed 1 temporaries of an interrupted copy in " + (backup_root / "e").string() }));

    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / ".notes.tarvoline-2024abcd"), "a user's notes");
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / ".plan.tarvoline-v2final1"), "a user's plan");
    // The copy in place is an ordinary file too.
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(table->rows.size(), 1u);
    EXPECT_EQ(row_of("FILE", ".plan.tarvoline-v2final1").cells[10], "FILE");
    EXPECT_EQ(notes.size(), 1u);
}

TEST_F(merge_safety, copy_killed_as_its_temporary_gets_a_name_leaves_it_marked_for_the_next_comparison)
{
    bfs::create_directories(backup_root);
    if (!keeps_extended_attributes(backup_root))
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    std::vector<std::string> notes;
    archive.on_note = [&notes](const std::string& line) { notes.push_back(line); };
    write_main("d/new.bin", "new", 1500000000);
    ASSERT_TRUE(compare()) << error;

    // No record of copies in flight: the mark alone tells the temporary.
    ASSERT_TRUE(merge_killed_at(fs::copy_step::named, 1));
    const auto left = temporaries_below(backup_root);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(compare()) << error;
    EXPECT_FALSE(bfs::exists(left[0]));
    EXPECT_EQ(by_name(*table).count(left[0].filename().string()), 0u);
    EXPECT_EQ(notes, std::vector<std::string>(
                         { "Removed 1 temporaries of an interrupted copy in " + (backup_root / "d").string() }));
}

// A read-only mode forbids an ordinary user to take the mark off a file; a kill just after the
// rename left it on as root too.
TEST_F(merge_safety, no_placed_file_keeps_a_mark_whatever_its_mode_or_a_kill)
{
    bfs::create_directories(backup_root);
    if (!keeps_extended_attributes(backup_root))
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes";
    for (const char* name : { "new.txt", "replaced.txt", "other.txt" })
        ASSERT_EQ(::chmod(write_main(name, std::string("main ") + name, 1600000000).c_str(), 0444), 0);
    write_backup("replaced.txt", "old", 1500000000);
    ASSERT_TRUE(compare()) << error;

    ASSERT_TRUE(merge_killed_at(fs::copy_step::placed, 1));
    EXPECT_EQ(placed_files_marked(backup_root), std::vector<bfs::path>());
    ASSERT_TRUE(compare()) << error;
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(placed_files_marked(backup_root), std::vector<bfs::path>());
    EXPECT_TRUE(temporaries_below(backup_root).empty());
    struct ::stat placed {};
    ASSERT_EQ(::stat((backup_root / "replaced.txt").c_str(), &placed), 0);
    EXPECT_EQ(placed.st_mode & 07777, 0444u);
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "replaced.txt"), "main replaced.txt");
}

TEST_F(merge_safety, temporaries_on_a_volume_without_attributes_are_known_by_the_record)
{
    if (!test_support::running_as_root())
        GTEST_SKIP() << "only root mounts a volume without extended attributes";
    bfs::create_directories(backup_root);
    if (::mount("ramfs", backup_root.c_str(), "ramfs", 0, nullptr) != 0)
        GTEST_SKIP() << "no volume can be mounted here: " << std::strerror(errno);
    struct unmount {
        const bfs::path& point;
        ~unmount() { ::umount2(point.c_str(), MNT_DETACH); }
    } mounted { backup_root };
    if (keeps_extended_attributes(backup_root))
        GTEST_SKIP() << "this kernel's ramfs keeps extended attributes";
    const bfs::path settings = folder.path() / "settings";
    bfs::create_directories(settings);
    archive.set_copy_record_folder(settings.string());
    std::vector<std::string> notes;
    archive.on_note = [&notes](const std::string& line) { notes.push_back(line); };
    write_main("d/new.bin", std::string(100000, 'n'), 1600000000);
    write_main("replaced.bin", std::string(100000, 'r'), 1600000000);
    write_backup("replaced.bin", "old", 1500000000);
    const bfs::path users = write_backup("d/.notes.tarvoline-2024abcd", "a user's notes");

    for (const fs::copy_step step : { fs::copy_step::named, fs::copy_step::written, fs::copy_step::unmarked }) {
        ASSERT_TRUE(compare()) << error;
        notes.clear();
        ASSERT_TRUE(merge_killed_at(step, 1)) << static_cast<int>(step);
        auto left = temporaries_below(backup_root);
        left.erase(std::remove(left.begin(), left.end(), users), left.end());
        ASSERT_FALSE(left.empty()) << static_cast<int>(step);
        std::map<std::string, int> left_in;
        for (const bfs::path& temporary : left)
            ++left_in[temporary.parent_path().string()];
        std::vector<std::string> expected;
        for (const auto& leftovers : left_in)
            expected.push_back("Removed " + std::to_string(leftovers.second)
                               + " temporaries of an interrupted copy in " + leftovers.first);
        ASSERT_TRUE(compare()) << error;
        for (const bfs::path& temporary : left) {
            EXPECT_FALSE(bfs::exists(temporary)) << static_cast<int>(step);
            EXPECT_EQ(by_name(*table).count(temporary.filename().string()), 0u);
        }
        EXPECT_EQ(notes, expected);
        EXPECT_TRUE(bfs::is_empty(settings)) << "the dead process's record goes";
    }
    // Nothing left for a merge the other way to copy into the main folder but the user's file.
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(-1), error)) << error;
    EXPECT_EQ(temporaries_below(main_root), std::vector<bfs::path>({ main_root / "d" / ".notes.tarvoline-2024abcd" }));
}

// A temporary nothing would recognise after a kill is never made: a volume without extended
// attributes keeps no mark, and a mark comes off before the rename.
TEST_F(merge_safety, a_merge_stops_where_the_record_of_copies_in_flight_cannot_be_kept)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings, false);
    write_main("a.txt", "main a", 1600000000);
    write_main("d/b.txt", "main b", 1600000000);
    write_main("c.txt", "main c", 1600000000);
    write_backup("c.txt", "old c", 1500000000);
    ASSERT_TRUE(compare()) << error;

    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error));
    EXPECT_EQ(error, "Cannot keep the record of copies in flight in " + settings.string() + ": No such file or directory");
    EXPECT_EQ(counters.files_copied, 0u);
    EXPECT_FALSE(bfs::exists(backup_root / "a.txt"));
    EXPECT_FALSE(bfs::exists(backup_root / "d"));
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "c.txt"), "old c");
    EXPECT_TRUE(temporaries_below(backup_root).empty());

    // A folder that can take the record again is used again.
    bfs::create_directories(settings);
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(table->rows.size(), 3u);
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "c.txt"), "main c");
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "b.txt"), "main b");
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Deleted by hand, or its folder cleaned up, while a merge runs: the temporaries named after that
// would be in a file no comparison reads.
TEST_F(merge_safety, a_record_deleted_during_a_merge_is_written_again_before_the_next_temporary)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const int files = 3;
    for (int file = 0; file < files; ++file) {
        write_main("d/f" + std::to_string(file), "main", 1600000000);
        write_backup("d/f" + std::to_string(file), "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    // Killed as the batch readies its copies, past the mark that would tell them otherwise.
    bool deleted = false;
    ASSERT_TRUE(merge_killed_at(fs::copy_step::unmarked, 1, [&](fs::copy_step step) {
        if (step == fs::copy_step::written && !deleted) {
            delete_records(settings);
            deleted = true;
        }
    }));
    const auto left = temporaries_below(backup_root);
    ASSERT_EQ(left.size(), static_cast<std::size_t>(files));

    ASSERT_TRUE(compare()) << error;
    for (const bfs::path& temporary : left) {
        EXPECT_FALSE(bfs::exists(temporary));
        EXPECT_EQ(by_name(*table).count(temporary.filename().string()), 0u) << temporary;
    }
    EXPECT_EQ(table->rows.size(), static_cast<std::size_t>(files));
    EXPECT_EQ(records_in(settings), 0u);
}

// The Rename rule keeps a replaced file's old version after its temporary is named and before it
// is made; the record deleted meanwhile must still name it once written again.
TEST_F(merge_safety, a_record_deleted_while_an_old_version_is_kept_names_the_temporary_made_after)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    for (const char* name : { "d/a", "d/b" }) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    int replacing = 0;
    const fs::file_archive::before_copy prepare = [&](const bfs::path&, const bfs::path&, bool replaces,
                                                      std::string&, int&, bfs::path&) {
        if (replaces && ++replacing == 2)
            delete_records(settings);
        return true;
    };
    std::vector<std::string> unnamed;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::named) {
            const auto now = unnamed_temporaries(settings);
            unnamed.insert(unnamed.end(), now.begin(), now.end());
        }
    };
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error, prepare)) << error;
    EXPECT_EQ(replacing, 2);
    EXPECT_EQ(unnamed, std::vector<std::string>());
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "b"), "main");
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Deleted by hand while a long copy runs, and again once a batch's last copy is written: each is
// written again before the copy goes on, and before the batch's flush and its marks come off.
TEST_F(merge_safety, a_record_deleted_while_copies_are_in_flight_is_written_again_before_they_go_on)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    // More than a chunk of the copy: the record is looked at between two.
    write_main("a/long.bin", std::string((std::size_t(8) << 20) + 1, 'l'), 1600000000);
    for (const char* name : { "b/first.bin", "b/second.bin" }) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    const auto in_flight = [&](const std::string& name) {
        const auto temporaries = temporaries_below(backup_root);
        return std::any_of(temporaries.begin(), temporaries.end(), [&](const bfs::path& temporary) {
            return temporary.filename().string().rfind("." + name + ".", 0) == 0;
        });
    };
    std::vector<std::string> deleted;
    std::vector<std::string> unnamed;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::named && in_flight("long.bin")
            && std::count(deleted.begin(), deleted.end(), "as the long copy began") == 0) {
            delete_records(settings);
            deleted.push_back("as the long copy began");
        } else if (step == fs::copy_step::written && in_flight("second.bin")
                   && std::count(deleted.begin(), deleted.end(), "as the batch's last copy was written") == 0) {
            delete_records(settings);
            deleted.push_back("as the batch's last copy was written");
        } else if (step == fs::copy_step::read || step == fs::copy_step::unmarked) {
            const auto now = unnamed_temporaries(settings);
            unnamed.insert(unnamed.end(), now.begin(), now.end());
        }
    };
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(deleted.size(), 2u);
    EXPECT_EQ(unnamed, std::vector<std::string>());
    EXPECT_EQ(bfs::file_size(backup_root / "a" / "long.bin"), (std::uintmax_t(8) << 20) + 1);
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "b" / "second.bin"), "main");
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Deleted as the batch renames its copies: each rename, however soon after the last, is looked at
// first, and the copies still waiting are named again before it.
TEST_F(merge_safety, a_record_deleted_between_two_renames_names_the_copies_still_waiting_at_the_next)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    for (const char* name : { "d/a", "d/b", "d/c" }) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    int placed = 0;
    std::vector<std::string> unnamed;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step != fs::copy_step::placed)
            return;
        // As fast as can be: a look a moment old must not stand for the next one.
        if (++placed == 1)
            ::unlink(records_of(settings).front().c_str());
        else if (placed == 2)
            unnamed = unnamed_temporaries(settings);
    };
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(unnamed, std::vector<std::string>());
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Deleted once a batch's copies are written: it is written again before the first of them is
// flushed, not only once the first rename looks.
TEST_F(merge_safety, a_record_lost_before_a_batch_is_flushed_names_its_copies_at_the_first_flush)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    for (const char* name : { "d/a", "d/b" }) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    std::atomic<int> written { 0 };
    std::mutex seen_mutex;
    bool seen = false;
    std::size_t records_seen = 0;
    std::vector<std::string> unnamed;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::written && ++written == 2) {
            delete_records(settings);
        } else if (step == fs::copy_step::flushed && written == 2) {
            const std::lock_guard<std::mutex> lock(seen_mutex);
            if (!seen) {
                seen = true;
                records_seen = records_in(settings);
                unnamed = unnamed_temporaries(settings);
            }
        }
    };
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    fs::on_copy_step = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(records_seen, 1u);
    EXPECT_EQ(unnamed, std::vector<std::string>());
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "b"), "main");
}

// One more copy than a batch flushes at once, so that a flushing thread looks at the record again
// after the others' flushes; the record is lost just then, and the first copy's temporary is gone
// (removed by another program): the renaming thread keeps it named while that thread writes the
// record again. ThreadSanitizer sees whether the two calls meet unguarded.
TEST_F(merge_safety, a_temporary_gone_while_the_record_is_written_again_fails_its_row_alone)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const int files = 17;
    const auto name_of = [](int file) { return std::string(file < 10 ? "d/f0" : "d/f") + std::to_string(file); };
    for (int file = 0; file < files; ++file) {
        write_main(name_of(file), "main", 1600000000);
        write_backup(name_of(file), "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    std::atomic<int> written { 0 };
    std::mutex flush_mutex;
    std::condition_variable all_flushed;
    int flushed = 0;
    bool released = false;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::written && ++written == files) {
            for (const bfs::path& temporary : temporaries_below(backup_root)) {
                if (temporary.filename().string().rfind(".f00.", 0) == 0)
                    bfs::remove(temporary);
            }
        } else if (step == fs::copy_step::flushed) {
            // Every thread's first flush waits for the others': the record goes after their looks.
            std::unique_lock<std::mutex> lock(flush_mutex);
            if (released)
                return;
            if (++flushed == files - 1) {
                delete_records(settings);
                released = true;
                all_flushed.notify_all();
            } else {
                all_flushed.wait_for(lock, std::chrono::seconds(60), [&] { return released; });
            }
        }
    };
    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error));
    fs::on_copy_step = nullptr;
    EXPECT_EQ(error, "Unable to copy " + (main_root / "d" / "f00").string() + " to "
                         + (backup_root / "d" / "f00").string()
                         + ": cannot write the content: No such file or directory");
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "f00"), "old");
    for (int file = 1; file < files; ++file)
        EXPECT_EQ(test_support::temp_folder::read(backup_root / name_of(file)), "main") << file;
    EXPECT_EQ(counters.files_copied, static_cast<std::uint64_t>(files - 1));
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Killed just after the record is lost while a batch places its copies: the copies still waiting
// carry their marks, and the next comparison removes them rather than list them.
TEST_F(merge_safety, copies_waiting_in_a_batch_keep_their_marks_while_the_record_is_lost)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    if (!keeps_extended_attributes(backup_root.parent_path()))
        GTEST_SKIP() << "this volume keeps no mark";
    for (const char* name : { "d/a", "d/b", "d/c" }) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    ASSERT_TRUE(merge_killed_at(fs::copy_step::placed, 1, [&](fs::copy_step step) {
        if (step == fs::copy_step::placed)
            delete_records(settings);
    }));
    const auto left = temporaries_below(backup_root);
    ASSERT_EQ(left.size(), 2u);

    ASSERT_TRUE(compare()) << error;
    for (const bfs::path& temporary : left) {
        EXPECT_FALSE(bfs::exists(temporary)) << temporary;
        EXPECT_EQ(by_name(*table).count(temporary.filename().string()), 0u) << temporary;
    }
    EXPECT_EQ(table->rows.size(), 2u);
}

// The record's folder removed once a batch's copies are written: the merge stops before it
// flushes one of them, says why once, counts nothing it copied, and leaves no temporary.
TEST_F(merge_safety, a_batch_whose_record_cannot_be_kept_stops_before_its_flush_and_leaves_nothing)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const std::vector<std::string> names = { "d/a", "d/b", "e/c" };
    for (const std::string& name : names) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    int written = 0;
    int flushed_after = 0;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::written && ++written == static_cast<int>(names.size()))
            bfs::remove_all(settings);
        else if (step == fs::copy_step::flushed && written == static_cast<int>(names.size()))
            ++flushed_after;
    };
    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error));
    EXPECT_EQ(error,
              "Cannot keep the record of copies in flight in " + settings.string() + ": No such file or directory");
    EXPECT_EQ(flushed_after, 0);
    EXPECT_EQ(counters.files_copied, 0u);
    for (const std::string& name : names)
        EXPECT_EQ(test_support::temp_folder::read(backup_root / name), "old") << name;
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// As the Rename rule keeps old versions, the record's folder is removed: each row the merge gives
// up, waiting in its batch or copied alone, takes the old version its rule kept with it.
TEST_F(merge_safety, a_merge_stopped_on_its_record_leaves_no_old_version_beside_a_file_it_did_not_replace)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const std::vector<std::string> names = { "d/a", "d/b", "e/c", "e/d" };
    for (const std::string& name : names) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    int kept = 0;
    const fs::file_archive::before_copy keep_old = [&](const bfs::path&, const bfs::path& target, bool replacing,
                                                       std::string&, int&, bfs::path& old_version) {
        if (replacing) {
            old_version = target.string() + "_20260101_000000";
            bfs::copy_file(target, old_version);
            bfs::last_write_time(old_version, bfs::last_write_time(target));
            if (++kept == 3)
                bfs::remove_all(settings);
        }
        return true;
    };
    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error, keep_old));
    EXPECT_EQ(error,
              "Cannot keep the record of copies in flight in " + settings.string() + ": No such file or directory");
    EXPECT_EQ(kept, 3);
    EXPECT_EQ(counters.files_copied, 0u);
    for (const std::string& name : names) {
        EXPECT_EQ(test_support::temp_folder::read(backup_root / name), "old") << name;
        EXPECT_FALSE(bfs::exists(backup_root / (name + "_20260101_000000"))) << name;
    }
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// A Rename-rule merge killed once its batch has replaced b: the next comparison keeps the old
// versions of a and b, then the only copies of what they held, and removes c's, a byte copy of the
// file still in place. Killed again while c's old version is written, it leaves nothing of it.
TEST_F(merge_safety, a_killed_rename_rule_merge_leaves_only_whole_old_versions_of_files_it_replaced)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const std::vector<std::string> names = { "d/a", "d/b", "d/c" };
    for (const std::string& name : names) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old " + name, 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    ASSERT_TRUE(merge_killed_when(
        [&](fs::copy_step step) {
            return step == fs::copy_step::placed
                && test_support::temp_folder::read(backup_root / "d" / "b") == "main";
        },
        1, keeping_old_versions()));

    ASSERT_TRUE(compare()) << error;
    for (const char* replaced : { "d/a", "d/b" }) {
        EXPECT_EQ(test_support::temp_folder::read(backup_root / replaced), "main") << replaced;
        EXPECT_EQ(test_support::temp_folder::read(old_version_of(backup_root / replaced)), std::string("old ") + replaced);
    }
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "c"), "old d/c");
    EXPECT_FALSE(bfs::exists(old_version_of(backup_root / "d" / "c")));
    EXPECT_TRUE(temporaries_below(backup_root).empty());
    EXPECT_EQ(table->rows.size(), 3u);
    EXPECT_EQ(records_in(settings), 0u);
    EXPECT_EQ(notes, std::vector<std::string>({ removed_line(backup_root / "d"),
                                                "Removed 1 old versions of files an interrupted merge did not replace in "
                                                    + (backup_root / "d").string() }));

    ASSERT_TRUE(merge_killed_when([](fs::copy_step step) { return step == fs::copy_step::read; }, 1,
                                  keeping_old_versions()));
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "c"), "old d/c");
    EXPECT_FALSE(bfs::exists(old_version_of(backup_root / "d" / "c")));
    EXPECT_TRUE(temporaries_below(backup_root).empty());
    EXPECT_EQ(table->rows.size(), 3u);
}

// A waiting copy whose flush fails (its temporary removed by another program), and a copy that can't
// start (its source gone once its old version was kept): each row fails, and takes with it the old
// version its rule kept, a byte copy of the file still in place.
TEST_F(merge_safety, a_row_that_fails_after_its_old_version_was_kept_takes_it_away)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    for (const char* name : { "d/a", "d/b", "d/c" }) {
        write_main(name, "main", 1600000000);
        write_backup(name, "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::placed && bfs::exists(old_version_of(backup_root / "d" / "c")))
            bfs::remove(main_root / "d" / "c");
        if (step != fs::copy_step::written)
            return;
        for (const bfs::path& temporary : temporaries_below(backup_root)) {
            if (temporary.filename().string().rfind(".b.", 0) == 0)
                bfs::remove(temporary);
        }
    };
    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error, keeping_old_versions()));
    EXPECT_EQ(error, "Unable to copy " + (main_root / "d" / "b").string() + " to " + (backup_root / "d" / "b").string()
                         + ": cannot write the content: No such file or directory\n"
                         + "Unable to copy " + (main_root / "d" / "c").string() + " to "
                         + (backup_root / "d" / "c").string() + ": cannot read the source: No such file or directory");
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "a"), "main");
    EXPECT_EQ(test_support::temp_folder::read(old_version_of(backup_root / "d" / "a")), "old");
    for (const char* name : { "d/b", "d/c" }) {
        EXPECT_EQ(test_support::temp_folder::read(backup_root / name), "old") << name;
        EXPECT_FALSE(bfs::exists(old_version_of(backup_root / name))) << name;
    }
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Two merges into one backup in the same second: B names the old version it is about to place, and
// is killed while A's of that name is already there. The comparison after leaves A's alone, the
// only copy of what the file held once A replaces it.
TEST_F(merge_safety, a_dead_merge_s_record_removes_no_old_version_it_did_not_place)
{
    const bfs::path settings = folder.path() / "settings";
    const bfs::path file = one_file_to_replace(settings);
    ASSERT_TRUE(compare()) << error;
    const bfs::path placed_by_a = old_version_of(file);
    ASSERT_TRUE(merge_killed_when(
        [&](fs::copy_step step) {
            if (step != fs::copy_step::recorded)
                return false;
            folder.write("backup/d/f_20260101_000000", "old", 1500000000);
            return true;
        },
        1, keeping_old_versions()));

    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(test_support::temp_folder::read(placed_by_a), "old");
    EXPECT_TRUE(temporaries_below(backup_root).empty());
    EXPECT_EQ(records_in(settings), 0u);
    EXPECT_EQ(notes, std::vector<std::string>({ removed_line(backup_root / "d") }));
    EXPECT_EQ(table->rows.size(), 2u);
}

// A row whose copy meets a full volume after its old version was kept makes room by ending the
// batch, whose record is then written again: killed before its own rename, the row's old version,
// a byte copy of the file not replaced, is still named, and the next comparison removes it.
TEST_F(merge_safety, a_batch_ended_to_make_room_still_names_the_old_version_of_the_row_that_made_it)
{
    const small_volume volume(backup_root, "size=1m");
    if (!volume.why.empty())
        GTEST_SKIP() << volume.why;
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    // Five files of this size fit, six don't: b's copy fits only once a's old file has gone.
    const std::size_t size = 180 * 1024;
    for (const char* name : { "d/a", "d/b" }) {
        write_main(name, std::string(size, 'n') + name, 1600000000);
        write_backup(name, std::string(size, 'o') + name, 1500000000);
    }
    ASSERT_TRUE(compare()) << error;
    ASSERT_TRUE(merge_killed_when(
        [&](fs::copy_step step) {
            return step == fs::copy_step::named
                && test_support::temp_folder::read(backup_root / "d" / "a").front() == 'n';
        },
        1, keeping_old_versions()));

    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "b"), std::string(size, 'o') + "d/b");
    EXPECT_FALSE(bfs::exists(old_version_of(backup_root / "d" / "b")));
    EXPECT_EQ(test_support::temp_folder::read(old_version_of(backup_root / "d" / "a")), std::string(size, 'o') + "d/a");
    EXPECT_TRUE(temporaries_below(backup_root).empty());
    EXPECT_EQ(table->rows.size(), 2u);
    EXPECT_EQ(records_in(settings), 0u);
}

// A backup on a mount that refuses the rename that keeps a name in use, second links and unnamed
// files: the old versions still take their names whole, and the files are replaced. Where a second
// link is made but the temporary's own name can't go, the record names it until it has gone.
TEST_F(merge_safety, old_versions_take_their_names_on_a_file_system_without_rename_flags_or_links)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const std::vector<std::string> names = { "d/a", "d/b", "d/c" };
    for (const std::string& name : names) {
        write_main(name, "main " + name, 1600000000);
        write_backup(name, "old " + name, 1500000000);
    }
    struct refusal_case {
        const char* what;
        fs::refusals refused;
    };
    fs::refusals none_but_links;
    none_but_links.rename_flags = true;
    none_but_links.links = true;
    none_but_links.unnamed_files = true;
    fs::refusals left_behind;
    left_behind.rename_flags = true;
    left_behind.unlinks_after_link = true;
    for (const refusal_case& refusal : { refusal_case { "no rename flags, links or unnamed files", none_but_links },
                                         refusal_case { "a linked temporary that stays", left_behind } }) {
        SCOPED_TRACE(refusal.what);
        for (const std::string& name : names) {
            write_backup(name, "old " + name, 1500000000);
            bfs::remove(old_version_of(backup_root / name));
        }
        ASSERT_TRUE(compare()) << error;
        fs::refused_by_file_system = refusal.refused;
        std::vector<std::string> unnamed;
        // Looked at on the merging thread: the flushing threads report the flush.
        fs::on_copy_step = [&](fs::copy_step step) {
            if (step == fs::copy_step::flushed)
                return;
            for (const std::string& temporary : unnamed_temporaries(settings))
                unnamed.push_back(temporary);
        };
        EXPECT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error,
                                       keeping_old_versions())) << error;
        fs::on_copy_step = nullptr;
        fs::refused_by_file_system = fs::refusals();
        EXPECT_TRUE(unnamed.empty()) << unnamed.front();
        for (const std::string& name : names) {
            EXPECT_EQ(test_support::temp_folder::read(backup_root / name), "main " + name) << name;
            EXPECT_EQ(test_support::temp_folder::read(old_version_of(backup_root / name)), "old " + name) << name;
        }
        EXPECT_TRUE(temporaries_below(backup_root).empty());
    }
}

// Two merges keeping an old version of one file in the same second, on such a mount: B tries to
// place its copy while A has found the name free and not yet taken it. B waits, then finds the
// name taken; neither copy replaces the other.
TEST_F(merge_safety, on_a_mount_without_rename_flags_or_links_one_merge_at_a_time_takes_a_name_found_free)
{
    const bfs::path settings = folder.path() / "settings";
    const bfs::path file = one_file_to_replace(settings);
    ASSERT_TRUE(compare()) << error;
    const bfs::path copy_of_b = folder.write("backup/d/.f_20260101_000000.tarvoline-bbbbbbbb", "old, B's");
    fs::refused_by_file_system.rename_flags = true;
    fs::refused_by_file_system.links = true;
    // Whether a process waits for a lock, as the kernel lists it.
    const auto waits_for_a_lock = [](pid_t process) {
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            if (line.find("->") != std::string::npos && line.find(" " + std::to_string(process) + " ") != std::string::npos)
                return true;
        }
        return false;
    };
    pid_t merge_b = -1;
    int status_of_b = -1;
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step != fs::copy_step::name_free || merge_b >= 0)
            return;
        merge_b = ::fork();
        if (merge_b == 0) {
            // A process of its own: nothing of A's, its lock on the record's folder included.
            ::close_range(3, ~0U, 0);
            bool left = false;
            const int placed = fs::put_copy_beside(copy_of_b, old_version_of(file), left, settings.string());
            ::_exit(placed == 0 ? 0 : errno == EEXIST ? 3 : 1);
        }
        // A goes on once B has placed its copy or waits for A.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && ::waitpid(merge_b, &status_of_b, WNOHANG) == 0
               && !waits_for_a_lock(merge_b))
            std::this_thread::yield();
    };
    EXPECT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error, keeping_old_versions()))
        << error;
    fs::on_copy_step = nullptr;
    ASSERT_GT(merge_b, 0);
    if (status_of_b == -1) {
        ASSERT_EQ(::waitpid(merge_b, &status_of_b, 0), merge_b);
    }
    EXPECT_TRUE(WIFEXITED(status_of_b) && WEXITSTATUS(status_of_b) == 3) << "B's copy took a name A had found free";
    EXPECT_EQ(test_support::temp_folder::read(old_version_of(file)), "old");
    EXPECT_EQ(test_support::temp_folder::read(copy_of_b), "old, B's");
    EXPECT_EQ(test_support::temp_folder::read(file), "main");
}

// The record's folder reached through a link pointed elsewhere during a copy: the record is
// written again where the link leads now, before the temporary's mark comes off.
TEST_F(merge_safety, a_record_folder_behind_a_link_pointed_elsewhere_is_followed)
{
    const bfs::path first = folder.path() / "settings-1";
    const bfs::path second = folder.path() / "settings-2";
    const bfs::path settings = folder.path() / "settings";
    bfs::create_directories(first);
    bfs::create_directories(second);
    bfs::create_directory_symlink(first, settings);
    keep_record_in(settings, false);
    write_main("d/new.bin", "new", 1600000000);
    ASSERT_TRUE(compare()) << error;
    std::vector<std::string> unnamed = { "no look" };
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::named) {
            const bfs::path repointed = folder.path() / "settings.new";
            bfs::create_directory_symlink(second, repointed);
            bfs::rename(repointed, settings);
        } else if (step == fs::copy_step::unmarked) {
            unnamed = unnamed_temporaries(settings);
        }
    };
    ASSERT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(unnamed, std::vector<std::string>());
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "new.bin"), "new");
}

// A record that can't grow past a size, as on a nearly full volume: a row whose folder can't be
// noted leaves nothing, and one whose old version is kept goes through, as its record was complete
// before anything of it was made.
TEST_F(merge_safety, a_row_leaves_nothing_of_itself_when_the_record_cannot_take_its_folder)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    write_main("n/a", "new", 1600000000);
    write_main("e/r", "main r", 1600000000);
    write_backup("e/r", "old r", 1500000000);
    ASSERT_TRUE(compare()) << error;
    test_support::file_size_cap limit;
    char* resolved = ::realpath(backup_root.c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    const std::string backup(resolved);
    std::free(resolved);

    // Room for the new row's name, none for the note of the folder it makes.
    ASSERT_TRUE(limit.cap(("=" + backup + "\n").size() + ("+" + backup + "/n/.a.tarvoline-abcdefgh\n").size()));
    EXPECT_FALSE(archive.merge_row(backup_root.string(), row_named("a"), &counters, choose(1), error));
    limit.lift();
    EXPECT_EQ(error, "Cannot keep the record of copies in flight in " + settings.string() + ": File too large");
    EXPECT_FALSE(bfs::exists(backup_root / "n"));

    // The record can't grow once the Rename rule has kept the old version.
    const bfs::path kept = backup_root / "e" / "r_20260101_000000";
    const fs::file_archive::before_copy keep_old = [&](const bfs::path&, const bfs::path& target, bool replacing,
                                                       std::string&, int&, bfs::path&) {
        if (replacing) {
            bfs::copy_file(target, kept);
            const auto records = records_of(settings);
            limit.cap(records.empty() ? 0 : bfs::file_size(records.front()));
        }
        return true;
    };
    const bool merged = archive.merge_row(backup_root.string(), row_named("r"), &counters, choose(1), error, keep_old);
    limit.lift();
    EXPECT_TRUE(merged) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "e" / "r"), merged ? "main r" : "old r");
    EXPECT_TRUE(!bfs::exists(kept) || test_support::temp_folder::read(backup_root / "e" / "r") == "main r")
        << "an old version beside a file that was not replaced";
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// A full disk with inodes left: the record's file can be made, but takes no line.
TEST_F(merge_safety, a_row_whose_temporary_cannot_be_named_leaves_the_backup_as_it_was)
{
    if (!test_support::running_as_root())
        GTEST_SKIP() << "only root mounts a volume small enough to fill";
    const bfs::path settings = folder.path() / "settings";
    bfs::create_directories(settings);
    if (::mount("tmpfs", settings.c_str(), "tmpfs", 0, "size=4k") != 0)
        GTEST_SKIP() << "no volume can be mounted here: " << std::strerror(errno);
    struct unmount {
        const bfs::path& point;
        ~unmount() { ::umount2(point.c_str(), MNT_DETACH); }
    } mounted { settings };
    folder.write("settings/filler", std::string(4096, 'f'));
    keep_record_in(settings, false);
    write_main("d/new.txt", "new", 1600000000);
    write_main("c.txt", "main c", 1600000000);
    write_backup("c.txt", "old c", 1500000000);
    ASSERT_TRUE(compare()) << error;

    // As the Rename rule keeps the old version.
    int prepared = 0;
    const fs::file_archive::before_copy prepare = [&](const bfs::path&, const bfs::path&, bool, std::string&, int&,
                                                      bfs::path&) {
        ++prepared;
        return true;
    };
    const std::string refusal = "Cannot keep the record of copies in flight in " + settings.string()
        + ": No space left on device";
    EXPECT_FALSE(archive.merge_row(backup_root.string(), row_named("new.txt"), &counters, choose(1), error, prepare));
    EXPECT_EQ(error, refusal);
    EXPECT_FALSE(bfs::exists(backup_root / "d"));
    EXPECT_FALSE(archive.merge_row(backup_root.string(), row_named("c.txt"), &counters, choose(1), error, prepare));
    EXPECT_EQ(error, refusal);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "c.txt"), "old c");
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// A drive unplugged, or a folder renamed, at the comparison after a kill.
TEST_F(merge_safety, a_leftover_whose_folder_is_away_is_removed_once_it_is_back)
{
    const bfs::path settings = folder.path() / "settings";
    // Past its mark: only the record tells it from a user's file.
    const bfs::path left = leftover_of_a_killed_merge(settings);
    ASSERT_FALSE(left.empty());

    const bfs::path away = folder.path() / "backup-away";
    bfs::rename(backup_root, away);
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(records_in(settings), 1u);
    bfs::remove(backup_root);
    bfs::rename(away, backup_root);
    ASSERT_TRUE(compare()) << error;
    expect_removed_with_its_record(left, settings);
}

// Two drives used in turn at one path, with the same folders.
TEST_F(merge_safety, only_the_folder_a_leftover_was_made_in_settles_it)
{
    const bfs::path settings = folder.path() / "settings";
    const bfs::path left = leftover_of_a_killed_merge(settings);
    ASSERT_FALSE(left.empty());

    const bfs::path first_drive = folder.path() / "first-drive";
    bfs::rename(backup_root, first_drive);
    bfs::create_directories(backup_root / "d");
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(records_in(settings), 1u);
    bfs::rename(backup_root, folder.path() / "second-drive");
    bfs::rename(first_drive, backup_root);
    ASSERT_TRUE(compare()) << error;
    expect_removed_with_its_record(left, settings);
}

TEST_F(merge_safety, a_temporary_that_cannot_be_removed_stays_named_until_it_has_gone)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    write_main("d/new.txt", "new", 1600000000);
    bfs::create_directories(backup_root / "d");
    ASSERT_TRUE(compare()) << error;
    // The folder goes just before the rename and a file takes its place: neither the rename nor
    // the removal of the temporary can be made, as on a drive pulled out.
    const bfs::path away = backup_root / "d-away";
    fs::on_copy_step = [&](fs::copy_step step) {
        if (step == fs::copy_step::unmarked) {
            bfs::rename(backup_root / "d", away);
            folder.write("backup/d", "in the folder's place");
        }
    };
    EXPECT_FALSE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error));
    fs::on_copy_step = nullptr;
    EXPECT_NE(error.find("cannot replace the target"), std::string::npos) << error;

    // The process ends with the temporary still named.
    archive.set_copy_record_folder(settings.string());
    EXPECT_EQ(records_in(settings), 1u);
    bfs::remove(backup_root / "d");
    bfs::rename(away, backup_root / "d");
    const auto left = temporaries_below(backup_root);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(compare()) << error;
    EXPECT_FALSE(bfs::exists(left[0]));
    EXPECT_EQ(table->rows.size(), 1u);
    EXPECT_EQ(notes, std::vector<std::string>({ removed_line(backup_root / "d") }));
    EXPECT_EQ(records_in(settings), 0u);
}

// A second window, or a second instance started by mistake, compares the same folders while a
// merge flushes its copies.
TEST_F(merge_safety, another_process_comparing_during_a_merge_leaves_its_temporaries_alone)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const int files = 40;
    for (int file = 0; file < files; ++file) {
        write_main("d/f" + std::to_string(file), "main " + std::to_string(file), 1600000000);
        write_backup("d/f" + std::to_string(file), "old", 1500000000);
    }
    ASSERT_TRUE(compare()) << error;

    struct stopped_merge {
        pid_t pid;
        ~stopped_merge()
        {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    } merge { ::fork() };
    ASSERT_GE(merge.pid, 0);
    if (merge.pid == 0) {
        // Stopped as the first copy of the batch is readied for its rename.
        std::atomic<bool> stopped { false };
        fs::on_copy_step = [&stopped](fs::copy_step step) {
            if (step == fs::copy_step::unmarked && !stopped.exchange(true))
                ::raise(SIGSTOP);
        };
        std::string merge_error;
        ::_exit(archive.merge_rows(backup_root.string(), *table, nullptr, choose(1), merge_error) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(merge.pid, &status, WUNTRACED), merge.pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    const auto in_flight = temporaries_below(backup_root);
    ASSERT_EQ(in_flight.size(), static_cast<std::size_t>(files));

    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(table->rows.size(), static_cast<std::size_t>(files));
    for (const bfs::path& temporary : in_flight)
        EXPECT_EQ(by_name(*table).count(temporary.filename().string()), 0u) << temporary;
    EXPECT_EQ(temporaries_below(backup_root), in_flight);

    ::kill(merge.pid, SIGCONT);
    ASSERT_EQ(::waitpid(merge.pid, &status, 0), merge.pid);
    merge.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int file = 0; file < files; ++file)
        EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / ("f" + std::to_string(file))),
                  "main " + std::to_string(file));
    EXPECT_TRUE(temporaries_below(backup_root).empty());
}

// Damaged, made by hand or by an older version: a record removes nothing but a temporary below
// the roots it names, reached as written.
TEST_F(merge_safety, a_record_removes_only_temporaries_of_its_own_process)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const std::string notes_name = ".notes.tarvoline-2024abcd";
    const bfs::path main_notes = write_main(notes_name, "a user's notes in main");
    const bfs::path backup_notes = write_backup("d/" + notes_name, "a user's notes in the backup");
    const bfs::path outside = folder.write("outside/.plan.tarvoline-abcd2024", "outside both trees");
    bfs::create_directory_symlink(outside.parent_path(), backup_root / "link");
    const bfs::path leftover = write_backup("d/.a.txt.tarvoline-k3j4h5g6", "a dead process's partial copy");
    const bfs::path profile = write_backup("d/.profile", "a user's profile");
    char* resolved = ::realpath(backup_root.c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    const std::string backup(resolved);
    std::free(resolved);

    const auto line = [](const std::string& path) { return "+" + path + "\n"; };
    folder.write("settings/tarvoline-copies-1-aaaaaaaa", line(main_notes.string()) + line(backup_notes.string()));
    folder.write("settings/tarvoline-copies-2-bbbbbbbb",
                 "=" + backup + "\n" + line(backup + "/d/../../outside/.plan.tarvoline-abcd2024")
                     + line(backup + "/link/.plan.tarvoline-abcd2024") + line(main_notes.string())
                     + line("backup/d/.a.txt.tarvoline-k3j4h5g6") + line(backup + "/d/.a.txt.tarvoline-k3j4h5g6"));
    // The system reads a path only up to a NUL byte.
    folder.write("settings/tarvoline-copies-3-cccccccc",
                 "=" + backup + "\n" + line(backup + "/d/.profile" + std::string(1, '\0') + ".tarvoline-abcdefgh"));
    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(test_support::temp_folder::read(main_notes), "a user's notes in main");
    EXPECT_EQ(test_support::temp_folder::read(backup_notes), "a user's notes in the backup");
    EXPECT_EQ(test_support::temp_folder::read(outside), "outside both trees");
    EXPECT_EQ(test_support::temp_folder::read(profile), "a user's profile");
    EXPECT_FALSE(bfs::exists(leftover));
    EXPECT_EQ(notes, std::vector<std::string>({ removed_line(bfs::path(backup) / "d") }));
    EXPECT_EQ(records_in(settings), 3u) << "kept for a person to look at";
}

// Kept records of ended processes, each with a line for a person to look at, and few files left to
// open: the comparison reads them and the merge still has its files.
TEST_F(merge_safety, records_of_ended_processes_are_not_held_open)
{
    const bfs::path settings = folder.path() / "settings";
    keep_record_in(settings);
    const int records = 64;
    for (int record = 0; record < records; ++record)
        folder.write("settings/tarvoline-copies-" + std::to_string(100000 + record) + "-aaaaaaaa", "damaged\n");
    // Asked about, a name of the temporaries' form has the walk read the records.
    write_backup("d/.notes.tarvoline-2024abcd", "a user's notes");
    write_main("d/a.txt", "main a", 1600000000);
    write_main("d/b.txt", "main b", 1600000000);

    rlim_t open_files = 0;
    for (bfs::directory_iterator entry("/proc/self/fd"), end; entry != end; ++entry)
        ++open_files;
    struct ::rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct ::rlimit few = saved;
    few.rlim_cur = open_files + records / 2;
    ASSERT_LE(few.rlim_cur, saved.rlim_cur);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
    struct restore {
        const struct ::rlimit& limit;
        ~restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } restored { saved };

    ASSERT_TRUE(compare()) << error;
    EXPECT_EQ(table->rows.size(), 3u);
    EXPECT_TRUE(archive.merge_rows(backup_root.string(), *table, &counters, choose(1), error)) << error;
    EXPECT_EQ(test_support::temp_folder::read(backup_root / "d" / "b.txt"), "main b");
}

} // namespace
} // namespace catalogue_test
