#pragma once
// What a merge of many rows and the end of its batch of replaced files share: the batch itself,
// the scope of a copying call, and the steps a copy takes on its way into its target's place.

#include "core/fs/file_archive.h"
#include "core/fs/file_content.h"

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace fs {

namespace merge_steps {

// An old version the Rename rule kept of a row's target, and the file written as it where the
// archive placed it.
struct kept_old_version {
    boost::filesystem::path path;
    bool known { false };
    file_identity written;
};

} // namespace merge_steps

// One fdatasync per replaced file, one after another, made a replacing merge several times
// slower than a plain copy. The copies of many rows are written under their temporary names,
// flushed side by side by a few threads (the file system commits flushes that wait together in
// one go), and each is renamed over its old file only once its own flush has answered: a crash
// at any moment still leaves either the old file or the complete new one.
struct file_archive::replace_batch {
    // The caller's counters and the two byte totals.
    struct tally {
        copy_counts counts;
        std::uint64_t main_bytes { 0 };
        std::uint64_t backup_bytes { 0 };
    };
    struct waiting {
        std::size_t row;
        boost::filesystem::path source;
        // The source as it was copied, for the permissions given just before the rename.
        struct ::stat source_info;
        boost::filesystem::path temporary;
        // Named in the record of copies in flight, which then tells it from a user's file once
        // its mark is off.
        bool in_record;
        // Carries this program's mark until it is renamed.
        bool marked;
        boost::filesystem::path target;
        // The folder of the tree copied into.
        boost::filesystem::path root;
        bool check_target;
        recorded_target recorded;
        // What the row added to the counters and byte totals, taken back if it fails now.
        tally counted;
        // The old version the row's rule kept of its target, if any.
        merge_steps::kept_old_version old_version;
    };
    // Bounds what a crash can leave as temporaries and the dirty pages waiting for the flush.
    static constexpr std::size_t most_files = 4096;
    static constexpr std::uint64_t most_bytes = std::uint64_t(256) << 20;
    static constexpr std::size_t flushers = 16;

    copy_counts* counters { nullptr };
    std::size_t row { 0 };
    std::vector<waiting> files;
    std::set<std::string> targets;
    std::uint64_t bytes { 0 };
    // Row number and text of each failed row; rows fail late when their rename fails.
    std::vector<std::pair<std::size_t, std::string>> errors;
    // All that failed waiting copies took back so far.
    tally taken_back;
};

struct file_archive::copying_scope {
    explicit copying_scope(file_archive& archive) : archive_(archive)
    {
        if (archive_.copying_++ == 0)
            archive_.record_failed_ = false;
    }
    ~copying_scope()
    {
        // Each temporary the call made is in place or gone by now.
        if (--archive_.copying_ == 0 && archive_.copies_ != nullptr)
            archive_.copies_->clear();
    }
    copying_scope(const copying_scope&) = delete;
    copying_scope& operator=(const copying_scope&) = delete;

    file_archive& archive_;
};

namespace merge_steps {

extern const char* const changed_since_comparison;

bool out_of_space(int code);

// Whether what is at a target (`now`, null when nothing is) is what the comparison recorded.
bool as_recorded(const struct ::stat* now, const file_archive::recorded_target& recorded);

// Whether the target at `path` is still what the comparison recorded.
bool still_as_recorded(const boost::filesystem::path& path, const file_archive::recorded_target& recorded);

// Readies a complete temporary to take its target's place: its mark off first, while its mode
// still lets its owner change it, then the source's permissions.
bool ready_to_place(int temporary, const struct ::stat& source_info, copy_failure& failure /*out*/);

// An old version the Rename rule kept of `target` for a row that then did not replace it: a byte
// copy of the file still in place, it goes with the row. One that differs from it, or another file
// than the one written as it, is left alone.
void remove_old_version(const kept_old_version& old_version, const boost::filesystem::path& target);

} // namespace merge_steps
} // namespace fs
