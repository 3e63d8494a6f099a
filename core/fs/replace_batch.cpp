#include "core/fs/replace_batch.h"

#include "core/fs/copy_temporary.h"
#include "core/fs/failure_text.h"
#include "core/utils/string_utils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace fs {

namespace bfs = boost::filesystem;
using namespace merge_steps;

namespace {

constexpr int not_flushed = -1;

// Whether the source's permissions leave the owner free to take the mark off after they are
// set: those are set by the flushing threads, the others only once the mark is off.
bool owner_may_unmark_after(const struct ::stat& source_info)
{
    return (source_info.st_mode & S_IWUSR) != 0;
}

} // namespace

// The end of one batch: its copies flushed side by side by a few threads, while this one readies
// and renames each over its target in row order as soon as its own flush has answered. A temporary
// keeps its mark until just before its rename, and the record is looked at before each flush and
// each rename: a record lost meanwhile exposes no temporary that a mark doesn't protect, and one
// that can't be written again ends the merge at the first look that finds it.
struct file_archive::batch_end {
    file_archive& archive;
    replace_batch& batch;
    std::vector<replace_batch::waiting> files;
    // Each copy's flush: not_flushed until it has answered, then 0 or the system's error number.
    std::unique_ptr<std::atomic<int>[]> flushed;
    // The source's permissions are set: only the mark comes off before the rename.
    std::vector<char> permissions_set;
    std::atomic<bool> record_lost { false };
    std::atomic<std::size_t> next_file { 0 };
    std::mutex flush_mutex;
    std::condition_variable flush_answered;
    std::size_t flushers_running { 0 };
    std::atomic<bool> renamer_waiting { false };
    std::vector<std::thread> flushers;
    // Copies whose flush found the volume full, made again once the others' renames have freed
    // their old files.
    std::vector<const replace_batch::waiting*> again;

    batch_end(file_archive& owner, replace_batch& ended) : archive(owner), batch(ended)
    {
        files.swap(batch.files);
        batch.targets.clear();
        batch.bytes = 0;
        flushed = std::make_unique<std::atomic<int>[]>(files.size());
        for (std::size_t index = 0; index < files.size(); ++index)
            flushed[index] = not_flushed;
        permissions_set.assign(files.size(), 0);
    }
    ~batch_end()
    {
        record_lost = true;
        join_flushers();
    }
    batch_end(const batch_end&) = delete;
    batch_end& operator=(const batch_end&) = delete;

    // Wakes the renaming thread where it waits for a flush: most often the flush it needs has
    // answered before it asks, and the threads go on without a lock.
    void tell_answered()
    {
        if (!renamer_waiting)
            return;
        { const std::lock_guard<std::mutex> lock(flush_mutex); }
        flush_answered.notify_all();
    }

    bool record_in_place(const replace_batch::waiting& file)
    {
        if (record_lost)
            return false;
        if (!file.in_record || archive.copies_ == nullptr || archive.copies_->stay_in_place())
            return true;
        record_lost = true;
        tell_answered();
        return false;
    }

    void flush_one(std::size_t index)
    {
        const replace_batch::waiting& file = files[index];
        if (!record_in_place(file))
            return;
        descriptor handle(::open(file.temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        const int code = handle.get() < 0 || ::fdatasync(handle.get()) != 0 ? errno : 0;
        // Set here, by the threads, rather than with the temporary opened once more before its
        // rename; the mark stays on.
        copy_failure unset;
        if (code == 0 && owner_may_unmark_after(file.source_info))
            permissions_set[index] = copy_permissions(file.source_info, handle.get(), unset);
        report_copy_step(copy_step::flushed);
        flushed[index] = code;
        tell_answered();
    }

    // Each copy is flushed on its own, by a few threads at once: the file system commits flushes
    // that wait together in one go, and nothing but the batch's own files is written. (One flush
    // of the whole file system would also wait for everything else being written to it.)
    void start_flushing()
    {
        // An exception leaving a thread would end the program; a copy a thread took and never
        // flushed is flushed by the renaming thread once no other is left.
        const auto flush = [this]() noexcept {
            try {
                for (std::size_t index = next_file++; index < files.size() && !record_lost; index = next_file++)
                    flush_one(index);
            } catch (...) {
            }
            {
                const std::lock_guard<std::mutex> lock(flush_mutex);
                --flushers_running;
            }
            flush_answered.notify_all();
        };
        try {
            const std::size_t flusher_count = std::min<std::size_t>(replace_batch::flushers, files.size());
            flushers.reserve(flusher_count);
            for (std::size_t started = 0; started < flusher_count; ++started) {
                {
                    const std::lock_guard<std::mutex> lock(flush_mutex);
                    ++flushers_running;
                }
                try {
                    flushers.emplace_back(flush);
                } catch (...) {
                    const std::lock_guard<std::mutex> lock(flush_mutex);
                    --flushers_running;
                    throw;
                }
            }
        } catch (const std::exception&) {
            // No more threads to be had (a process limit reached): those started flush the batch,
            // and this one what is left.
        }
    }

    // Each thread ends once every copy is taken, or the record is lost.
    void join_flushers()
    {
        for (auto& flusher : flushers) {
            if (flusher.joinable())
                flusher.join();
        }
    }

    // The answer of the flush of the copy at `index`, once it has come; not_flushed when the record
    // was lost before.
    int flush_of(std::size_t index)
    {
        int code = flushed[index];
        if (code != not_flushed)
            return code;
        std::unique_lock<std::mutex> lock(flush_mutex);
        renamer_waiting = true;
        flush_answered.wait(lock, [&] {
            return flushed[index] != not_flushed || record_lost || flushers_running == 0;
        });
        renamer_waiting = false;
        lock.unlock();
        if (flushed[index] == not_flushed && !record_lost)
            flush_one(index);
        return flushed[index];
    }

    // A row that fails now: its text, if any, what it counted taken back, and the old version its
    // rule kept while a byte copy of the file still in place.
    void drop(const replace_batch::waiting& file, const std::string& text)
    {
        remove_old_version(file.old_version, file.target);
        if (!text.empty())
            batch.errors.emplace_back(file.row, text);
        if (batch.counters != nullptr)
            *batch.counters -= file.counted.counts;
        batch.taken_back.counts += file.counted.counts;
        archive.main_bytes -= file.counted.main_bytes;
        archive.backup_bytes[only_backup_id] -= file.counted.backup_bytes;
        batch.taken_back.main_bytes += file.counted.main_bytes;
        batch.taken_back.backup_bytes += file.counted.backup_bytes;
    }

    void fail(const replace_batch::waiting& file, const std::string& what, int code)
    {
        archive.discard_temporary(file.temporary);
        drop(file, "Unable to copy " + utils::string_utils::shown_path(file.source.string()) + " to "
                 + utils::string_utils::shown_path(file.target.string()) + ": " + with_reason(what, code));
    }

    // The record can't be kept: the merge stops, and the copies still waiting are removed, those
    // no mark tells from a user's files first. The record's line says why, once.
    void give_up(std::size_t from)
    {
        if (!archive.record_failed_) {
            archive.record_failed_ = true;
            batch.errors.emplace_back(files[from].row, archive.copies_->failure());
        }
        for (const bool marked : { false, true }) {
            for (std::size_t waiting = from; waiting < files.size(); ++waiting) {
                if (files[waiting].marked == marked)
                    archive.discard_temporary(files[waiting].temporary);
            }
        }
        for (std::size_t waiting = from; waiting < files.size(); ++waiting)
            drop(files[waiting], std::string());
    }

    // The mark off and the source's permissions set, just before the rename.
    bool ready(std::size_t at)
    {
        const replace_batch::waiting& file = files[at];
        copy_failure failure;
        if (permissions_set[at]) {
            if (unmark_copy_temporary(file.temporary))
                return true;
            failure = { "cannot take the temporary's mark off", errno };
        } else {
            descriptor placed(::open(file.temporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
            if (placed.get() < 0)
                failure = { "cannot replace the target", errno };
            else if (ready_to_place(placed.get(), file.source_info, failure))
                return true;
        }
        fail(file, failure.what, failure.code);
        return false;
    }

    // Gives each flushed copy its target's name, in row order, until the record is lost.
    void place_all()
    {
        for (std::size_t at = 0; at < files.size(); ++at) {
            const replace_batch::waiting& file = files[at];
            const int flush_code = flush_of(at);
            if (record_lost) {
                give_up(at);
                return;
            }
            if (flush_code != 0 && out_of_space(flush_code)) {
                archive.discard_temporary(file.temporary);
                again.push_back(&file);
                continue;
            }
            if (flush_code != 0) {
                fail(file, "cannot write the content", flush_code);
                continue;
            }
            if (file.check_target && !still_as_recorded(file.target, file.recorded)) {
                fail(file, changed_since_comparison, 0);
                continue;
            }
            // Its mark comes off, then it is renamed, moments later: one look covers both.
            if (!record_in_place(file)) {
                give_up(at);
                return;
            }
            if (ready(at) && put_copy_in_place(file.temporary, file.target) != 0)
                fail(file, "cannot replace the target", errno);
        }
    }

    void make_again()
    {
        for (const replace_batch::waiting* file : again) {
            std::string text;
            int code = 0;
            // Once the record can't take a name, the merge stops: its line is already there.
            if (archive.record_failed_) {
                drop(*file, text);
                continue;
            }
            if (!archive.replace_file(file->source, file->target, file->root, text,
                                      file->check_target ? &file->recorded : nullptr, nullptr, code))
                drop(*file, text);
        }
    }
};

void file_archive::finish_batch(replace_batch& batch, const bfs::path& pending_old_version)
{
    {
        batch_end end(*this, batch);
        if (end.files.empty())
            return;
        // A merge already stopped on the record flushes nothing more.
        if (record_failed_) {
            end.give_up(0);
        } else {
            end.start_flushing();
            end.place_all();
            end.join_flushers();
        }
        end.make_again();
    }
    // Every temporary the record names now is in place or gone, and every old version's file
    // replaced or its row given up, but the one kept for the row that made room.
    if (copies_ != nullptr)
        copies_->clear(pending_old_version);
}

} // namespace fs
