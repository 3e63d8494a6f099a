/*
 * Sets up tests of a file_archive catalogue. SetUp points the archive at a main folder inside a
 * fresh temporary folder, loads the schema and scripts from the resources folder, and opens the
 * database in memory mode. Tests write files through write_main and write_backup, then call
 * compare to record both folders and fill table with their differences. They read the results back
 * through rows, scalar and by_name. small_volume lets a test put a size-limited tmpfs under a path
 * for as long as the object lives.
 */
#pragma once
// A catalogue opened on the shipped schema and scripts repository, with a main and a backup
// folder in a temporary directory.

#include "core/data/data_table.h"
#include "core/fs/file_archive.h"

#include "support/temp_folder.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <sys/mount.h>

namespace catalogue_test {

// Walks three levels up from this header's own folder to reach resources, so the result depends on
// where the source tree sits, not on the working directory.
inline std::string resource(const std::string& name)
{
    return (boost::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "resources" / name).string();
}

// A volume of `options` ("size=2m") mounted over `point` while it lives; where none can be (only
// root mounts one), `why` says so.
class small_volume {
public:
    // Only root reaches mount. For anyone else, or when mount fails (the errno text is appended),
    // why is left non-empty and the test is expected to skip on it.
    small_volume(const boost::filesystem::path& point, const char* options) : point_(point)
    {
        if (!test_support::running_as_root()) {
            why = "only root mounts a small volume";
            return;
        }
        boost::filesystem::create_directories(point_);
        if (::mount("tmpfs", point_.c_str(), "tmpfs", 0, options) != 0)
            why = std::string("no volume can be mounted here: ") + std::strerror(errno);
    }
    ~small_volume()
    {
        // why is empty only after a successful mount, so a skipped or failed volume is never
        // unmounted. MNT_DETACH detaches it even while files on it are still open.
        if (why.empty())
            ::umount2(point_.c_str(), MNT_DETACH);
    }
    // Copying is deleted so that only one destructor unmounts a given mount.
    small_volume(const small_volume&) = delete;
    small_volume& operator=(const small_volume&) = delete;

    std::string why;

private:
    boost::filesystem::path point_;
};

class catalogue_fixture : public ::testing::Test {
protected:
    // A failing ASSERT_TRUE ends SetUp, and googletest then skips the test body. error carries the
    // archive's reason into the failure message.
    void SetUp() override
    {
        boost::filesystem::create_directories(main_root);
        archive.database_file = folder.path().filename().string();
        archive.schema_file = resource("schema.sql");
        archive.set_root(main_root.string());
        archive.create_result_table(archive.result);
        ASSERT_TRUE(archive.open_database(error, db::sqlite_db::memory_mode)) << error;
        ASSERT_TRUE(archive.load_scripts(resource("scripts.xml"), error)) << error;
    }

    boost::filesystem::path write_main(const std::string& relative, const std::string& content, std::time_t time = 1600000000) const
    {
        return folder.write("main/" + relative, content, time);
    }
    boost::filesystem::path write_backup(const std::string& relative, const std::string& content, std::time_t time = 1600000000) const
    {
        return folder.write("backup/" + relative, content, time);
    }

    // && short-circuits: when recording the main folder fails, the backup folder is not recorded
    // and error holds that first failure. mask is passed through unchanged.
    bool compare(std::uint32_t mask = 15)
    {
        return archive.record_main_folder(error) && archive.record_backup_folder(backup_root.string(), table, error, mask);
    }

    std::vector<db::sqlite_db::record> rows(const std::string& sql)
    {
        std::vector<db::sqlite_db::record> found;
        for (auto row = archive.database.begin(sql); row != archive.database.end(); ++row)
            found.push_back(row.values());
        return found;
    }

    std::string scalar(const std::string& sql)
    {
        // An empty record after the query means no row came back, and that case yields an empty
        // string, the same as an empty first column.
        db::sqlite_db::record row;
        archive.database.execute_scalar(sql, row);
        return row.empty() ? std::string() : row[0];
    }

    // A merge's counters in their order, to compare all four at once.
    static std::vector<std::uint64_t> values(const fs::copy_counts& counts)
    {
        return { counts.bytes_handled, counts.entries_handled, counts.files_copied, counts.bytes_copied };
    }

    // The result rows keyed by file name ("file_name" or, for FILE rows, "backup_name").
    static std::map<std::string, const data::data_row*> by_name(const data::data_table& differences)
    {
        std::map<std::string, const data::data_row*> named;
        // When two rows resolve to the same name, the later row in differences.rows overwrites the
        // earlier one in the map.
        for (const data::data_row* row : differences.rows)
            named[row->cells[10] == "FILE" ? row->cells[6] : row->cells[1]] = row;
        return named;
    }

    test_support::temp_folder folder;
    boost::filesystem::path main_root { folder.path() / "main" };
    boost::filesystem::path backup_root { folder.path() / "backup" };
    fs::file_archive archive;
    std::string error;
    // Tests dereference it only after compare has succeeded.
    data::data_table* table { nullptr };
};

} // namespace catalogue_test
