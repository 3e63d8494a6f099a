#include "core/fs/replace_batch.h"

#include "core/data/data_table.h"
#include "core/fs/copy_temporary.h"
#include "core/fs/failure_text.h"
#include "core/fs/file_content.h"
#include "core/fs/file_presence.h"
#include "core/utils/string_utils.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace bfs = boost::filesystem;
using namespace merge_steps;
using utils::string_utils::shown_path;

namespace {

bool is_folder(const bfs::path& path)
{
    boost::system::error_code ignored;
    return bfs::is_directory(path, ignored);
}

bool same_file(const bfs::path& first, const bfs::path& second)
{
    boost::system::error_code ignored;
    return present(first) && present(second) && bfs::equivalent(first, second, ignored);
}

// Elements of a path, without the "." that a trailing separator adds.
std::vector<std::string> elements(const bfs::path& path)
{
    std::vector<std::string> parts;
    for (const auto& element : path)
        parts.push_back(element.string());
    if (parts.size() > 1 && parts.back() == ".")
        parts.pop_back();
    return parts;
}

// A row is rebuilt against a root only when its path lies strictly below that root; anything
// else would send the copy to an unrelated place. A ".." below the root climbs out of it (rows
// can come from a loaded database), so it counts as elsewhere.
bool lies_below(const bfs::path& path, const bfs::path& root)
{
    const auto path_parts = elements(path);
    const auto root_parts = elements(root);
    if (root.empty() || path_parts.size() <= root_parts.size())
        return false;
    return std::equal(root_parts.begin(), root_parts.end(), path_parts.begin())
        && std::find(path_parts.begin() + static_cast<std::ptrdiff_t>(root_parts.size()), path_parts.end(), "..")
        == path_parts.end();
}

// Root text + relative path without doubling the separator of a root given with a trailing one.
bfs::path join(const bfs::path& root, const bfs::path& relative)
{
    std::string rest = relative.string();
    const auto first = rest.find_first_not_of(bfs::path::preferred_separator);
    rest.erase(0, first == std::string::npos ? rest.size() : first);
    return rest.empty() ? root : root / rest;
}

// The first link met on the way from the root down to root + relative, or the empty path. The
// walk never enters a linked folder, so a file behind one was never compared and a copy through
// it could replace something newer; a target that is itself a link to a folder counts too.
bfs::path linked_folder_on_the_way(const bfs::path& root, const bfs::path& relative)
{
    bfs::path reached = root;
    std::vector<std::string> steps = elements(relative);
    if (!steps.empty() && steps.front() == "/")
        steps.erase(steps.begin());
    for (std::size_t step = 0; step < steps.size(); ++step) {
        reached = join(reached, steps[step]);
        struct ::stat info;
        if (::lstat(reached.c_str(), &info) != 0)
            return bfs::path();
        if (!S_ISLNK(info.st_mode))
            continue;
        const bool last = step + 1 == steps.size();
        if (!last || is_folder(reached))
            return reached;
    }
    return bfs::path();
}

std::uint64_t regular_bytes(const struct ::stat& info)
{
    return S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
}

const char* kind_name(bool folder)
{
    return folder ? "a folder" : "a file";
}

// What the comparison recorded on one side of a row: the side's name cell is empty when the
// file was missing there.
file_archive::recorded_target recorded_side(const data::data_row& row, const std::string& side)
{
    file_archive::recorded_target recorded;
    recorded.present = !row.get<std::string>(side + "_name", std::string()).empty();
    const std::string size = row.get<std::string>(side + "_size", std::string());
    const std::string time = row.get<std::string>(side + "_time", std::string());
    recorded.size = utils::string_utils::to_uint64(size.c_str(), size.size(), 0);
    recorded.last_write_time = utils::string_utils::to_int64(time.c_str(), time.size());
    return recorded;
}

// Records of copies in flight past this size are emptied between rows that leave nothing waiting.
const std::size_t record_bound = 64 * 1024;

} // namespace

namespace merge_steps {

const char* const changed_since_comparison = "it changed since the comparison";

bool out_of_space(int code)
{
    return code == ENOSPC || code == EDQUOT;
}

bool as_recorded(const struct ::stat* now, const file_archive::recorded_target& recorded)
{
    if (now == nullptr)
        return true;
    return recorded.present && S_ISREG(now->st_mode) && static_cast<std::uint64_t>(now->st_size) == recorded.size
        && static_cast<std::int64_t>(now->st_mtime) == recorded.last_write_time;
}

bool still_as_recorded(const bfs::path& path, const file_archive::recorded_target& recorded)
{
    struct ::stat now;
    const bool exists = ::stat(path.c_str(), &now) == 0;
    return as_recorded(exists ? &now : nullptr, recorded);
}

bool ready_to_place(int temporary, const struct ::stat& source_info, copy_failure& failure)
{
    if (!unmark_copy_temporary(temporary)) {
        failure = { "cannot take the temporary's mark off", errno };
        return false;
    }
    return copy_permissions(source_info, temporary, failure);
}

void remove_old_version(const kept_old_version& old_version, const bfs::path& target)
{
    if (!old_version.path.empty()
        && redundant_old_version(old_version.path, target, old_version.known ? &old_version.written : nullptr))
        ::unlink(old_version.path.c_str());
}

} // namespace merge_steps

copy_counts& copy_counts::operator+=(const copy_counts& other)
{
    bytes_handled += other.bytes_handled;
    entries_handled += other.entries_handled;
    files_copied += other.files_copied;
    bytes_copied += other.bytes_copied;
    return *this;
}

copy_counts& copy_counts::operator-=(const copy_counts& other)
{
    bytes_handled -= other.bytes_handled;
    entries_handled -= other.entries_handled;
    files_copied -= other.files_copied;
    bytes_copied -= other.bytes_copied;
    return *this;
}

struct file_archive::merge_walk {
    // The folders already cleared of interrupted copies' temporaries. Clearing happens before
    // the first copy into a folder; copies made in parallel would have to keep it so.
    std::set<std::string> cleared;
    // Null for a merge of one row.
    replace_batch* batch { nullptr };
    const before_copy* prepare { nullptr };
    // The folder of the tree the row copies into.
    bfs::path root;
};

bool file_archive::merge_rows(const std::string& backup_root, data::data_table& table,
                              copy_counts* counters, const chooser& choose, std::string& error,
                              const before_copy& prepare)
{
    error.clear();
    const copying_scope copying(*this);
    replace_batch batch;
    batch.counters = counters;
    merge_walk walk;
    walk.batch = &batch;
    walk.prepare = &prepare;
    const auto join_errors = [&] {
        std::stable_sort(batch.errors.begin(), batch.errors.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& failed : batch.errors)
            error += error.empty() ? failed.second : "\n" + failed.second;
    };
    try {
        // What was ever counted: a row that finishes the batch part-way sees earlier rows'
        // failures taken back during its own.
        const auto counted_so_far = [&] {
            replace_batch::tally now = batch.taken_back;
            if (counters != nullptr)
                now.counts += *counters;
            now.main_bytes += main_bytes;
            now.backup_bytes += backup_bytes[only_backup_id];
            return now;
        };
        for (auto row = table.begin(); row != table.end(); ++row, ++batch.row) {
            const data::data_row copy = *row;
            std::string row_error;
            const replace_batch::tally before = counted_so_far();
            // The record's line is said once, whichever row or batch met it first.
            if (!merge_one(backup_root, copy, counters, choose, walk, row_error)
                && std::none_of(batch.errors.begin(), batch.errors.end(),
                                [&](const auto& failed) { return record_failed_ && failed.second == row_error; }))
                batch.errors.emplace_back(batch.row, row_error);
            // No row goes on without a record that would name its temporaries.
            if (record_failed_)
                break;
            if (!batch.files.empty() && batch.files.back().row == batch.row) {
                const replace_batch::tally after = counted_so_far();
                replace_batch::tally& added = batch.files.back().counted;
                added.counts = after.counts;
                added.counts -= before.counts;
                added.main_bytes = after.main_bytes - before.main_bytes;
                added.backup_bytes = after.backup_bytes - before.backup_bytes;
            }
            if (batch.files.size() >= replace_batch::most_files || batch.bytes >= replace_batch::most_bytes)
                finish_batch(batch);
            if (record_failed_)
                break;
            // A merge of new files only, copied one by one, never finishes a batch.
            if (batch.files.empty() && copies_ != nullptr && copies_->size() > record_bound)
                copies_->clear();
        }
        finish_batch(batch);
    } catch (const std::exception& failure) {
        finish_batch(batch);
        join_errors();
        error += error.empty() ? failure_text(failure) : "\n" + failure_text(failure);
        return false;
    }
    join_errors();
    return batch.errors.empty();
}

bool file_archive::merge_row(const std::string& backup_root, const data::data_row& row,
                             copy_counts* counters, const chooser& choose, std::string& error,
                             const before_copy& prepare)
{
    const copying_scope copying(*this);
    merge_walk walk;
    walk.prepare = &prepare;
    return merge_one(backup_root, row, counters, choose, walk, error);
}

bool file_archive::merge_one(const std::string& backup_root, const data::data_row& row, copy_counts* counters,
                             const chooser& choose, merge_walk& walk, std::string& error)
{
    try {
        const bfs::path main_root = root();
        const bfs::path backup_folder = to_path(backup_root);
        // Without both roots a rebuilt path would start at the file-system root.
        if (main_root.empty() || backup_folder.empty()) {
            error = "Main and backup folders are both needed to merge";
            return false;
        }
        const std::string kind = row.get<std::string>("diff", std::string());
        bfs::path main_side;
        bfs::path backup_side;
        bfs::path relative;
        if (kind == kind_missing_main) {
            backup_side = to_path(row.get<std::string>("backup_fullpath", std::string()))
                / to_path(row.get<std::string>("backup_name", std::string()));
            if (!lies_below(backup_side, backup_folder)) {
                error = "File " + shown_path(backup_side.string()) + " does not lie below the backup folder "
                    + shown_path(backup_root);
                return false;
            }
            relative = relative_path(backup_side, backup_folder);
            main_side = join(main_root, relative);
        } else {
            main_side = to_path(row.get<std::string>("file_fullpath", std::string()))
                / to_path(row.get<std::string>("file_name", std::string()));
            if (!lies_below(main_side, main_root)) {
                error = "File " + shown_path(main_side.string()) + " does not lie below the main folder "
                    + shown_path(main_root.string());
                return false;
            }
            relative = relative_path(main_side, main_root);
            backup_side = join(backup_folder, relative);
        }
        const int decision = choose ? choose(main_side, backup_side) : 1;
        if (decision == 0)
            return true;
        // Neither side may pass through a linked folder: the walk never entered one, so what lies
        // behind it was never compared, as a source or as a target.
        const bool to_main = decision < 0;
        for (const bool source_side : { true, false }) {
            const bool main_tree = source_side != to_main;
            const bfs::path link = linked_folder_on_the_way(main_tree ? main_root : backup_folder, relative);
            if (!link.empty()) {
                error = std::string(source_side ? "Not copied from " : "Not copied to ")
                    + shown_path((main_tree ? main_side : backup_side).string()) + ": " + shown_path(link.string())
                    + " is a link to a folder";
                return false;
            }
        }
        const recorded_target recorded = recorded_side(row, to_main ? "file" : "backup");
        walk.root = to_main ? main_root : backup_folder;
        return apply_choice(decision, main_side, backup_side, counters, error, onto_folder::refuse, &recorded, &walk);
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        return false;
    }
}

bool file_archive::copy_with_choice(const bfs::path& first, const bfs::path& second,
                                    copy_counts* counters, const chooser& choose, std::string& error,
                                    onto_folder folder_target)
{
    const copying_scope copying(*this);
    return apply_choice(choose ? choose(first, second) : 1, first, second, counters, error, folder_target, nullptr,
                        nullptr);
}

bool file_archive::apply_choice(int decision, const bfs::path& first, const bfs::path& second,
                                copy_counts* counters, std::string& error, onto_folder folder_target,
                                const recorded_target* recorded, merge_walk* walk)
{
    if (decision == 0)
        return true;
    const bfs::path& source = decision < 0 ? second : first;
    const bfs::path& target = decision < 0 ? first : second;
    struct ::stat source_info;
    if (::stat(source.c_str(), &source_info) != 0)
        return true;
    if (!copy_checked(source, target, counters, error, folder_target, recorded, walk))
        return false;
    if (decision < 0)
        main_bytes += regular_bytes(source_info);
    else
        backup_bytes[only_backup_id] += regular_bytes(source_info);
    return true;
}

bool file_archive::copy_entry(const bfs::path& source, const bfs::path& target, copy_counts* counters,
                              std::string& error, onto_folder folder_target)
{
    const copying_scope copying(*this);
    return copy_checked(source, target, counters, error, folder_target, nullptr, nullptr);
}

// The temporary the record of copies in flight names for a row before anything of the row is
// written (its folder, the old version a Rename rule keeps); one the row ends without making is
// taken back.
struct file_archive::row_temporary {
    copy_record* record { nullptr };
    bfs::path path;

    ~row_temporary()
    {
        if (record != nullptr && !path.empty())
            record->take_back();
    }
    bool name(const bfs::path& target, const bfs::path& root)
    {
        path = target.parent_path() / copy_temporary_name(target);
        if (record->add(path, root))
            return true;
        path.clear();
        return false;
    }
};

bool file_archive::copy_checked(const bfs::path& source, const bfs::path& target, copy_counts* counters,
                                std::string& error, onto_folder folder_target, const recorded_target* recorded,
                                merge_walk* walk)
{
    try {
        struct ::stat source_info;
        struct ::stat target_info;
        const bool source_exists = ::stat(source.c_str(), &source_info) == 0;
        const bool target_exists = ::stat(target.c_str(), &target_info) == 0;
        const bool source_folder = source_exists && S_ISDIR(source_info.st_mode);
        const bool target_folder = target_exists && S_ISDIR(target_info.st_mode);
        if (source_folder && !target_exists) {
            if (mock_copy && on_mock_action)
                on_mock_action(source, target);
            else if (!mock_copy)
                bfs::create_directories(target);
            return true;
        }
        // A file meeting a folder of its name (or the reverse) is two different things that
        // were never compared; copying into the folder would replace whatever has that name there.
        if (source_exists && target_exists && source_folder != target_folder
            && !(target_folder && folder_target == onto_folder::copy_into)) {
            error = "Not copied: " + shown_path(source.string()) + " is " + kind_name(source_folder) + " and "
                + shown_path(target.string()) + " is " + kind_name(target_folder);
            return false;
        }
        // A row naming a target already waiting in the batch sees it as the rows before left it.
        if (walk != nullptr && walk->batch != nullptr && walk->batch->targets.count(target.native()) != 0) {
            finish_batch(*walk->batch);
            return copy_checked(source, target, counters, error, folder_target, recorded, walk);
        }
        const bool same = source_exists && target_exists && source_info.st_dev == target_info.st_dev
            && source_info.st_ino == target_info.st_ino;
        // What is there now must be what the comparison saw: an edit made since then is newer
        // than the decision taken on the row.
        if (recorded != nullptr && !same && !as_recorded(target_exists ? &target_info : nullptr, *recorded)) {
            error = "Not copied to " + shown_path(target.string()) + ": " + changed_since_comparison;
            return false;
        }
        bool copy_onto_itself = same;
        bfs::path real_target = target;
        if (source_exists && target_folder && !source_folder) {
            real_target = target / source.filename();
            struct ::stat inner;
            copy_onto_itself = ::stat(real_target.c_str(), &inner) == 0 && inner.st_dev == source_info.st_dev
                && inner.st_ino == source_info.st_ino;
        }
        const bfs::path root = walk != nullptr ? walk->root : real_target.parent_path();
        // No file is copied through a temporary the record of copies in flight can't name.
        row_temporary temporary;
        if (source_exists && !source_folder && !copy_onto_itself && !mock_copy)
            temporary.record = copies_.get();
        if (temporary.record != nullptr && !temporary.name(real_target, root))
            return record_refused(error);
        if (!target_exists && !make_target_folder(source, target, temporary, error))
            return false;
        // A file is never copied onto itself (same path, link or overlapping roots): it is
        // handled, and nothing is copied.
        if (source_exists && !copy_onto_itself) {
            if (!copy_row_file(source, real_target, root, error, recorded, walk, temporary))
                return false;
            if (counters != nullptr) {
                counters->files_copied += 1;
                counters->bytes_copied += regular_bytes(source_info);
            }
        }
        if (counters != nullptr) {
            counters->bytes_handled += source_exists ? regular_bytes(source_info)
                                                      : (target_exists ? regular_bytes(target_info) : 0);
            counters->entries_handled += 1;
        }
        return true;
    } catch (const std::exception& failure) {
        error = failure_text(failure);
        return false;
    }
}

bool file_archive::make_target_folder(const bfs::path& source, const bfs::path& target, row_temporary& temporary,
                                      std::string& error)
{
    const bfs::path parent = target.parent_path();
    if (parent.empty() || present(parent))
        return true;
    if (mock_copy) {
        if (on_mock_action)
            on_mock_action(source.parent_path(), parent);
        return true;
    }
    // Deepest first: where the record can't note the folder the temporary goes into, the folders
    // the row made go again, still empty, before anything else is made.
    std::vector<bfs::path> made;
    for (bfs::path missing = parent; !missing.empty() && !present(missing); missing = missing.parent_path())
        made.push_back(missing);
    bfs::create_directories(parent);
    struct ::stat folder_info;
    if (temporary.record == nullptr || ::stat(parent.c_str(), &folder_info) != 0
        || temporary.record->note_folder(file_identity::of(folder_info)))
        return true;
    for (const bfs::path& folder : made) {
        if (::rmdir(folder.c_str()) != 0)
            break;
    }
    return record_refused(error);
}

bool file_archive::copy_row_file(const bfs::path& source, const bfs::path& target, const bfs::path& root,
                                 std::string& error, const recorded_target* recorded, merge_walk* walk,
                                 row_temporary& temporary)
{
    replace_batch* const batch = walk != nullptr ? walk->batch : nullptr;
    if (walk != nullptr && !mock_copy && walk->cleared.insert(target.parent_path().native()).second)
        note_removed_temporaries(target.parent_path().string(),
                                 remove_copy_temporaries(target.parent_path(), in_flight_.get()));
    // On a nearly full volume the waiting copies hold their old files' space until their renames;
    // once those are done the row gets the space it would have alone. The batch's end empties the
    // record but for the row's old version: the row's temporary is named again.
    kept_old_version old_version;
    const auto room_made = [&](bool done, int code) {
        if (done || !out_of_space(code) || batch == nullptr || batch->files.empty())
            return false;
        finish_batch(*batch, old_version.path);
        error.clear();
        if (record_failed_ || (temporary.record != nullptr && !temporary.name(target, root)))
            return record_refused(error);
        return true;
    };
    int code = 0;
    if (walk != nullptr && walk->prepare != nullptr && *walk->prepare) {
        // What the Rename rule keeps is made only while the record names the row.
        if (temporary.record != nullptr && !temporary.record->stay_in_place())
            return record_refused(error);
        const before_copy& prepare = *walk->prepare;
        const bool replacing = present(target);
        preparing_root_ = root;
        placed_old_version_.clear();
        bool ready = prepare(source, target, replacing, error, code, old_version.path);
        if (room_made(ready, code))
            ready = prepare(source, target, replacing, error, code, old_version.path);
        preparing_root_.clear();
        if (!ready)
            return false;
        old_version.known = !old_version.path.empty() && old_version.path == placed_old_version_;
        old_version.written = placed_old_version_written_;
    }
    bool copied = replace_file(source, target, root, error, recorded, batch, code, &temporary.path);
    if (room_made(copied, code))
        copied = replace_file(source, target, root, error, recorded, batch, code, &temporary.path);
    if (copied && batch != nullptr && !batch->files.empty() && batch->files.back().target == target)
        batch->files.back().old_version = old_version;
    // A row that fails leaves nothing of itself, its old version included.
    if (!copied)
        remove_old_version(old_version, target);
    return copied;
}

bool file_archive::copy_file(const bfs::path& source, const bfs::path& target, std::string& error)
{
    if (!mock_copy && same_file(source, target))
        return true;
    const copying_scope copying(*this);
    int code = 0;
    return replace_file(source, target, target.parent_path(), error, nullptr, nullptr, code);
}

bool file_archive::record_refused(std::string& error)
{
    record_failed_ = true;
    error = copies_->failure();
    return false;
}

void file_archive::discard_temporary(const bfs::path& temporary)
{
    // A drive pulled out refuses the removal, a folder renamed away hides the temporary: it stays
    // named until it has gone from a folder that is there.
    if (::unlink(temporary.c_str()) != 0 && copies_ != nullptr)
        copies_->keep(temporary);
}

bool file_archive::replace_file(const bfs::path& source, const bfs::path& target, const bfs::path& root,
                                std::string& error, const recorded_target* recorded, replace_batch* batch, int& code,
                                bfs::path* named)
{
    code = 0;
    if (mock_copy) {
        if (on_mock_action)
            on_mock_action(source, target);
        return true;
    }
    const auto fail = [&](const std::string& what, int system_code) {
        code = system_code;
        error = "Unable to copy " + shown_path(source.string()) + " to " + shown_path(target.string()) + ": "
            + with_reason(what, system_code);
        return false;
    };

    struct ::stat info;
    copy_failure failure;
    descriptor from(open_regular_file(source, info, failure));
    if (from.get() < 0)
        return fail(failure.what, failure.code);

    // The copy goes to a fresh name beside the target and replaces it only once complete, so an
    // interrupted or failed copy never leaves a half-written file in place of a good one.
    const bool replacing = present(target);
    bfs::path temporary;
    if (named != nullptr)
        temporary.swap(*named);
    bool marked = false;
    const int handle = create_copy_temporary(target, temporary, copies_.get(), root, &marked);
    if (handle < 0) {
        if (copies_ != nullptr && copies_->error() != 0)
            return record_refused(error);
        return fail("cannot create a file in the target folder", errno);
    }
    descriptor to(handle);
    const bool waits = replacing && batch != nullptr;
    bool record_lost = false;
    const bool written = write_copy(from.get(), info, to, replacing, waits, failure, record_lost);
    if (written && waits) {
        replace_batch::waiting file { batch->row, source, info, temporary, copies_ != nullptr, marked, target, root,
                                      recorded != nullptr,
                                      recorded != nullptr ? *recorded : recorded_target(),
                                      replace_batch::tally(), kept_old_version() };
        batch->files.push_back(std::move(file));
        batch->targets.insert(target.native());
        batch->bytes += static_cast<std::uint64_t>(info.st_size);
        return true;
    }
    to.reset();
    if (!written) {
        discard_temporary(temporary);
        return record_lost ? record_refused(error) : fail(failure.what, failure.code);
    }
    // The copy took time: the target is looked at again just before it is replaced.
    if (recorded != nullptr && !still_as_recorded(target, *recorded)) {
        discard_temporary(temporary);
        return fail(changed_since_comparison, 0);
    }
    if (put_copy_in_place(temporary, target) != 0) {
        const int code_on_rename = errno;
        discard_temporary(temporary);
        return fail("cannot replace the target", code_on_rename);
    }
    return true;
}

bool file_archive::write_copy(int source, const struct ::stat& info, descriptor& temporary, bool replacing,
                              bool waits, copy_failure& failure, bool& record_lost)
{
    // The temporary is made: from now until it is in place, a record comparisons can't read would
    // leave it to pass for a user's file once its mark is off. The record is looked at between the
    // chunks of the copy, and before the mark comes off; where it can't be kept the merge stops.
    const auto record_in_place = [&] {
        record_lost = copies_ != nullptr && !copies_->stay_in_place();
        return !record_lost;
    };
    if (!copy_content_and_times(source, info, temporary.get(), failure, record_in_place))
        return false;
    report_copy_step(copy_step::written);
    // A replaced file must be on disk before the good old one goes. One waiting in a batch is
    // flushed there, and keeps its mark until just before its rename.
    if (!waits && replacing) {
        if (::fdatasync(temporary.get()) != 0) {
            failure = { "cannot write the content", errno };
            return false;
        }
        report_copy_step(copy_step::flushed);
    }
    // Its mark comes off, then it is renamed, moments later: one look covers both.
    if (!waits && (!record_in_place() || !ready_to_place(temporary.get(), info, failure)))
        return false;
    if (temporary.close() != 0) {
        failure = { "cannot write the content", errno };
        return false;
    }
    return true;
}

} // namespace fs
