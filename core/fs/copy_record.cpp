#include "core/fs/copy_record.h"

#include "core/fs/copy_record_lines.h"
#include "core/fs/copy_temporary.h"
#include "core/fs/record_place_watch.h"
#include "core/utils/string_utils.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

using namespace record_lines;

namespace {

// A temporary a record names, and the folder it was made in where the record noted it.
struct named_temporary {
    std::string path;
    bool noted;
    file_identity folder;
};

// Removes a leftover a dead process's record names; true once it is settled, removed or gone.
// One whose folder is away waits for the folder's return, and one that is not plainly the
// record's own temporary stays where it is: both keep the record.
bool settle(const named_temporary& temporary, const std::vector<std::string>& roots,
            copy_record::leftovers& done)
{
    const std::string& path = temporary.path;
    const file_identity* folder = temporary.noted ? &temporary.folder : nullptr;
    if (!temporary_below(path, roots) || !resolves_as_written(folder_of(path)))
        return false;
    struct ::stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return gone(errno, path, folder);
    if (!S_ISREG(info.st_mode))
        return false;
    if (::unlink(path.c_str()) != 0)
        return gone(errno, path, folder);
    ++done.removed[folder_of(path)];
    return true;
}

// An old version a dead process's merge kept of a file, and the file it wrote as it, where its line
// tells.
struct named_old_version {
    std::string copy;
    std::string target;
    bool identified;
    file_identity written;
};

// Removes an old version a dead process's record names while its file still holds the same bytes
// and time: the merge never replaced that file, and the copy is redundant. Only the file that
// process wrote goes: its name may hold another's (another merge's, placed first in the same
// second), and a line that doesn't tell leaves the name alone. Where the file was replaced (or is
// gone), the copy is the only one of what it held, and stays. True once settled; one whose folder is
// away waits for its return, and one outside the record's roots keeps the record for a person to
// look at.
bool settle(const named_old_version& version, const std::vector<std::string>& roots, copy_record::leftovers& done)
{
    const bool below = std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
        return inside(version.copy, root) && inside(version.target, root);
    });
    if (!below || !resolves_as_written(folder_of(version.copy)) || !resolves_as_written(folder_of(version.target)))
        return false;
    if (version.identified && redundant_old_version(version.copy, version.target, &version.written)
        && ::unlink(version.copy.c_str()) == 0)
        ++done.old_versions_removed[folder_of(version.copy)];
    return true;
}

// `folder`'s real path; for one not made yet (a row's folder, named before it is made), the real
// path of the nearest folder above it that is there, and the rest as written.
std::string real_folder_path(const std::string& folder)
{
    boost::filesystem::path there(folder.empty() ? "." : folder);
    std::vector<std::string> missing;
    for (;;) {
        if (char* resolved = ::realpath(there.empty() ? "." : there.c_str(), nullptr)) {
            std::string real = resolved;
            std::free(resolved);
            for (auto step = missing.rbegin(); step != missing.rend(); ++step)
                real += (real == "/" ? "" : "/") + *step;
            return real;
        }
        const std::string step = there.filename().string();
        if (errno != ENOENT || !there.has_filename() || step == "." || step == ".." || step == "/")
            break;
        missing.push_back(step);
        there = there.parent_path();
    }
    // Where it can't be resolved no temporary will be made either.
    return boost::filesystem::path(folder).lexically_normal().string();
}

// A record being written under a name no comparison reads, where the file system makes no unnamed
// file: what a process killed meanwhile leaves is removed once its lock is free.
const char being_written[] = ".tarvoline-copies-";

// Names `from` (an unnamed file's /proc path, or a record being written) as a new record in
// `folder`, never in place of another: 0, or -1 with errno.
int give_record_its_name(const std::string& folder, const std::string& from, bool unnamed, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/" + record_prefix + std::to_string(::getpid()) + "-" + random_suffix();
        const int named = unnamed ? ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW)
                                  : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
        if (named == 0 || errno != EEXIST)
            return named;
    }
    errno = EEXIST;
    return -1;
}

// A new record in `folder` holding `lines`, locked and whole before it has its name: a comparison
// never finds it unlocked, nor a kill leaves it cut short. Its handle and `path`, or -1 with errno.
int new_record(const std::string& folder, const std::string& lines, std::string& path /*out*/)
{
    descriptor made(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_APPEND | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (made.get() < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return -1;
    const bool unnamed = made.get() >= 0;
    if (unnamed && ::flock(made.get(), LOCK_EX | LOCK_NB) == 0 && write_text(made.get(), lines)) {
        const std::string from = "/proc/self/fd/" + std::to_string(made.get());
        if (give_record_its_name(folder, from, true, path) == 0)
            return made.release();
        // No /proc to link it from, or a file system that refuses: written again under a name.
        if (errno == EEXIST)
            return -1;
    } else if (unnamed) {
        return -1;
    }
    const std::string writing = folder + "/" + being_written + std::to_string(::getpid()) + "-" + random_suffix();
    made.reset(::open(writing.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (made.get() < 0)
        return -1;
    if (::flock(made.get(), LOCK_EX | LOCK_NB) != 0 || !write_text(made.get(), lines)
        || give_record_its_name(folder, writing, false, path) != 0) {
        const int code = errno;
        ::unlink(writing.c_str());
        errno = code;
        return -1;
    }
    return made.release();
}

} // namespace

copy_record::copy_record(std::string folder) : folder_(std::move(folder)) {}

copy_record::~copy_record()
{
    if (record_.get() < 0)
        return;
    settle_kept();
    // A temporary still kept is named for the next comparison of another process; the lock goes
    // with the process.
    if (kept_.empty())
        ::unlink(path_.c_str());
}

bool copy_record::fail(int code)
{
    error_ = code;
    errno = code;
    return false;
}

int copy_record::error() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return unmendable_ != 0 ? unmendable_ : error_;
}

std::string copy_record::failure() const
{
    return "Cannot keep the record of copies in flight in " + utils::string_utils::shown_path(folder_) + ": "
        + system_message(error());
}

std::size_t copy_record::size() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return size_;
}

copy_record::naming copy_record::name_again(const std::vector<entry*>& entries,
                                           const std::vector<kept_version*>& versions, std::size_t at,
                                           std::vector<std::string> roots,
                                           std::map<std::string, file_identity, std::less<>> noted) const
{
    naming again;
    // Each one as a comparison reads it: one not noted is in the folder last noted at its path.
    std::string& lines = again.lines;
    for (const entry* named : entries) {
        if (std::find(roots.begin(), roots.end(), named->root) == roots.end()) {
            roots.push_back(named->root);
            lines += root_line + escaped(named->root) + '\n';
        }
        again.entries.push_back(*named);
        entry& read = again.entries.back();
        read.line_at = at + lines.size();
        const std::string folder = folder_of(named->path);
        const auto note = noted.find(folder);
        if (read.noted && (note == noted.end() || note->second != read.folder)) {
            lines += folder_note(folder, read.folder);
            noted[folder] = read.folder;
        } else if (!read.noted && note != noted.end()) {
            read.noted = true;
            read.folder = note->second;
        }
        lines += added + escaped(named->path) + '\n';
    }
    for (const kept_version* version : versions) {
        if (std::find(roots.begin(), roots.end(), version->root) == roots.end()) {
            roots.push_back(version->root);
            lines += root_line + escaped(version->root) + '\n';
        }
        again.versions_at.push_back(at + lines.size());
        lines += old_version_lines(version->copy, version->written, version->target);
    }
    again.roots = std::move(roots);
    again.noted = std::move(noted);
    return again;
}

void copy_record::named_again(naming& again, const std::vector<entry*>& entries,
                              const std::vector<kept_version*>& versions)
{
    for (std::size_t at = 0; at < entries.size(); ++at)
        *entries[at] = again.entries[at];
    for (std::size_t at = 0; at < versions.size(); ++at)
        versions[at]->line_at = again.versions_at[at];
    roots_ = std::move(again.roots);
    noted_ = std::move(again.noted);
}

bool copy_record::open()
{
    // What it names goes on being named: temporaries kept, those in flight when the record is
    // written again, and the old versions of files not replaced yet.
    std::vector<entry*> carried;
    for (entry& kept : kept_)
        carried.push_back(&kept);
    for (entry& named : named_) {
        if (std::none_of(kept_.begin(), kept_.end(), [&](const entry& kept) { return kept.path == named.path; }))
            carried.push_back(&named);
    }
    std::vector<kept_version*> versions;
    for (kept_version& version : old_versions_)
        versions.push_back(&version);
    naming again = name_again(carried, versions, 0, {}, {});
    const std::string& lines = again.lines;
    std::string path;
    descriptor made(new_record(folder_, lines, path));
    struct ::stat info;
    if (made.get() < 0 || ::fstat(made.get(), &info) != 0)
        return fail(errno);
    const std::size_t size = lines.size();
    named_again(again, carried, versions);
    record_.reset(made.release());
    identity_ = file_identity::of(info);
    path_ = path;
    // Made first on the thread that names the first temporary, before any other asks.
    if (watch_ == nullptr)
        watch_ = std::make_unique<record_place_watch>();
    // Written again elsewhere than before, or the first time: its folders are followed anew. A
    // folder replaced before its watch was set is seen by the look that follows.
    watching_ = watch_->follow(path_, folder_, suspect_ || !watching_);
    struct ::stat there;
    suspect_ = ::stat(path_.c_str(), &there) != 0 || file_identity::of(there) != identity_;
    size_ = size;
    opened_size_ = size_;
    cut_short_ = false;
    return true;
}

bool copy_record::usable()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return usable_locked();
}

bool copy_record::usable_locked()
{
    error_ = 0;
    return record_.get() >= 0 || open();
}

bool copy_record::stay_in_place()
{
    // Nothing happened since the last look: no lock and no path lookup, for the flushing threads
    // ask at once. Events are only asked about here: the one thread that takes them looks at the
    // path after, under the lock, and the others see the record suspect meanwhile.
    if (quiet())
        return true;
    const std::lock_guard<std::mutex> lock(mutex_);
    return look();
}

bool copy_record::quiet() const
{
    return watching_ && !watch_->pending() && !suspect_;
}

bool copy_record::look()
{
    // Found lost for good by another thread: the threads that waited meanwhile don't try again.
    if (unmendable_ != 0)
        return fail(unmendable_);
    error_ = 0;
    if (record_.get() < 0)
        return true;
    suspect_ = true;
    if (watching_)
        watch_->drain();
    struct ::stat info;
    if (::stat(path_.c_str(), &info) == 0 && file_identity::of(info) == identity_) {
        suspect_ = false;
        return true;
    }
    return write_again();
}

bool copy_record::write_again()
{
    // Deleted, or its folder removed or renamed: no comparison reads what it names any more. The
    // new one names at once all that is not known to be settled; only then are those settled
    // since (in place, or removed from the folder they were made in) looked for.
    // A folder gone can't take it: known before its lines are made.
    struct ::stat folder;
    if (::stat(folder_.c_str(), &folder) != 0) {
        unmendable_ = errno;
        return fail(unmendable_);
    }
    descriptor displaced(record_.release());
    if (!open()) {
        unmendable_ = error_;
        record_.reset(displaced.release());
        return false;
    }
    // Found again (its folder renamed back), the old one, unlocked, would pass for a dead
    // process's: emptied, it names nothing.
    ::ftruncate(displaced.get(), 0);
    named_.erase(std::remove_if(named_.begin(), named_.end(),
                                [](const entry& named) {
                                    struct ::stat found;
                                    return named.made && ::lstat(named.path.c_str(), &found) != 0
                                        && gone(errno, named.path, named.noted ? &named.folder : nullptr);
                                }),
                 named_.end());
    return true;
}

const std::string& copy_record::real_folder(const std::string& folder)
{
    const auto known = real_folders_.find(folder);
    if (known != real_folders_.end())
        return known->second;
    return real_folders_.emplace(folder, real_folder_path(folder)).first->second;
}

std::string copy_record::real_path(const boost::filesystem::path& temporary)
{
    const std::string& folder = real_folder(temporary.parent_path().string());
    return (folder == "/" ? folder : folder + "/") + temporary.filename().string();
}

bool copy_record::append(const std::string& lines)
{
    // What a short write left of a line goes before anything follows it.
    if (cut_short_) {
        if (::ftruncate(record_.get(), static_cast<off_t>(size_)) != 0)
            return fail(errno);
        cut_short_ = false;
    }
    if (write_text(record_.get(), lines)) {
        size_ += lines.size();
        return true;
    }
    // A full volume took only part of it: the record is cut back to its last whole line, or the
    // next line would be glued to the part and lost.
    const int code = errno;
    struct ::stat info;
    if (::fstat(record_.get(), &info) != 0 || static_cast<std::size_t>(info.st_size) != size_)
        cut_short_ = ::ftruncate(record_.get(), static_cast<off_t>(size_)) != 0;
    return fail(code);
}

bool copy_record::add(const boost::filesystem::path& temporary, const boost::filesystem::path& root)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!usable_locked())
        return false;
    entry named;
    named.path = real_path(temporary);
    named.root = real_folder(root.string());
    // A root that does not lead to the temporary would make its line one no comparison trusts.
    if (!inside(named.path, named.root))
        named.root = folder_of(named.path);
    std::string lines;
    const bool new_root = std::find(roots_.begin(), roots_.end(), named.root) == roots_.end();
    if (new_root)
        lines = root_line + escaped(named.root) + '\n';
    const std::size_t named_at = lines.size();
    // As a comparison reads it: in the folder last noted at its path, until noted again.
    const std::string_view folder(named.path.data(), std::max<std::size_t>(named.path.rfind('/'), 1));
    const auto note = noted_.find(folder);
    bool new_note = false;
    if (note != noted_.end()) {
        named.noted = true;
        named.folder = note->second;
    } else {
        struct ::stat info;
        const std::string folder_path(folder);
        if (::stat(folder_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            named.noted = true;
            named.folder = file_identity::of(info);
            lines += folder_note(folder_path, named.folder);
            new_note = true;
        }
    }
    lines += added;
    lines += escaped(named.path);
    lines += '\n';
    if (!append(lines))
        return false;
    if (new_root)
        roots_.push_back(named.root);
    if (new_note)
        noted_.emplace(std::string(folder), named.folder);
    named.line_at = size_ - (lines.size() - named_at);
    named_.push_back(std::move(named));
    return true;
}

bool copy_record::note_folder(const file_identity& found)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = 0;
    if (record_.get() < 0 || named_.empty())
        return true;
    if (!quiet() && !look())
        return false;
    return write_note(found);
}

bool copy_record::note_folder(const struct ::stat* unnamed)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = 0;
    if (record_.get() < 0 || named_.empty())
        return true;
    // Lost since the name was written (while the Rename rule kept an old version), the record is
    // written again with the name before its temporary is made.
    if (!quiet() && !look())
        return false;
    // Nothing reads an empty list.
    if (named_.empty())
        return true;
    const entry& named = named_.back();
    if (unnamed != nullptr && named.noted && named.folder.device == static_cast<std::uint64_t>(unnamed->st_dev))
        return true;
    struct ::stat info;
    // No folder, no temporary: making it fails.
    if (::stat(folder_of(named.path).c_str(), &info) != 0)
        return true;
    return write_note(file_identity::of(info));
}

bool copy_record::write_note(const file_identity& found)
{
    if (named_.empty())
        return true;
    entry& named = named_.back();
    if (named.noted && named.folder == found)
        return true;
    // Named once more after the note: the temporary is made in this folder.
    const std::string folder = folder_of(named.path);
    if (!append(folder_note(folder, found) + added + escaped(named.path) + '\n'))
        return false;
    noted_[folder] = found;
    named.noted = true;
    named.folder = found;
    return true;
}

void copy_record::made()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!named_.empty())
        named_.back().made = true;
}

bool copy_record::take_back()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = 0;
    if (named_.empty())
        return true;
    const entry named = named_.back();
    named_.pop_back();
    return withdraw(named.path, named.line_at);
}

bool copy_record::withdraw(const std::string& path, std::size_t line_at)
{
    if (append(withdrawn + escaped(path) + '\n'))
        return true;
    // No room for the line: the name goes from the end of the record with its lines, the last but
    // for those of what was named after it and still is (the old version a row kept before its own
    // copy, a temporary kept), named again in the room they leave.
    if (::ftruncate(record_.get(), static_cast<off_t>(line_at)) != 0)
        return fail(errno);
    size_ = line_at;
    opened_size_ = std::min(opened_size_, size_);
    cut_short_ = false;
    std::vector<entry*> after;
    for (std::vector<entry>* named : { &kept_, &named_ }) {
        for (entry& still : *named) {
            const bool twice = named == &named_ && std::any_of(kept_.begin(), kept_.end(), [&](const entry& kept) {
                return kept.path == still.path;
            });
            if (still.line_at >= line_at && !twice)
                after.push_back(&still);
        }
    }
    std::vector<kept_version*> versions;
    for (kept_version& version : old_versions_) {
        if (version.line_at >= line_at)
            versions.push_back(&version);
    }
    // What the cut lines declared and noted is no longer known to be there: declared again.
    naming again = name_again(after, versions, size_, {}, {});
    if (!again.lines.empty() && !append(again.lines))
        return false;
    named_again(again, after, versions);
    return true;
}

void copy_record::settled(const boost::filesystem::path& temporary)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = real_path(temporary);
    const auto named = std::find_if(named_.rbegin(), named_.rend(), [&](const entry& in_flight) {
        return in_flight.path == path;
    });
    if (named != named_.rend())
        named_.erase(std::next(named).base());
}

bool copy_record::add_old_version(const boost::filesystem::path& copy, const boost::filesystem::path& target,
                                  const file_identity& written)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!usable_locked())
        return false;
    kept_version version;
    version.copy = real_path(copy);
    version.target = real_path(target);
    version.written = written;
    const auto root = std::find_if(roots_.begin(), roots_.end(), [&](const std::string& declared) {
        return inside(version.copy, declared) && inside(version.target, declared);
    });
    std::string lines;
    if (root != roots_.end()) {
        version.root = *root;
    } else {
        version.root = folder_of(version.copy);
        lines = root_line + escaped(version.root) + '\n';
    }
    const std::size_t version_at = lines.size();
    lines += old_version_lines(version.copy, version.written, version.target);
    if (!append(lines))
        return false;
    if (root == roots_.end())
        roots_.push_back(version.root);
    version.line_at = size_ - (lines.size() - version_at);
    old_versions_.push_back(std::move(version));
    return true;
}

bool copy_record::take_back_old_version()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    error_ = 0;
    if (old_versions_.empty())
        return true;
    const kept_version version = old_versions_.back();
    old_versions_.pop_back();
    return withdraw(version.copy, version.line_at);
}

void copy_record::keep(const boost::filesystem::path& temporary)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string path = real_path(temporary);
    const auto named = std::find_if(named_.rbegin(), named_.rend(), [&](const entry& in_flight) {
        return in_flight.path == path;
    });
    if (named != named_.rend()) {
        kept_.push_back(*named);
        return;
    }
    const auto root = std::find_if(roots_.begin(), roots_.end(), [&](const std::string& declared) {
        return inside(path, declared);
    });
    entry kept;
    kept.root = root != roots_.end() ? *root : folder_of(path);
    kept.path = path;
    kept_.push_back(std::move(kept));
}

void copy_record::settle_kept()
{
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(),
                               [](const entry& kept) {
                                   return ::unlink(kept.path.c_str()) == 0
                                       || gone(errno, kept.path, kept.noted ? &kept.folder : nullptr);
                               }),
                kept_.end());
}

void copy_record::clear(const boost::filesystem::path& pending_old_version)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string pending = pending_old_version.empty() ? std::string() : real_path(pending_old_version);
    unmendable_ = 0;
    settle_kept();
    real_folders_.clear();
    // Each temporary named is in place or gone, or kept.
    named_.clear();
    old_versions_.erase(std::remove_if(old_versions_.begin(), old_versions_.end(),
                                       [&](const kept_version& version) { return version.copy != pending; }),
                        old_versions_.end());
    if (record_.get() < 0 || size_ == opened_size_)
        return;
    // A fresh record takes this one's place rather than this one being emptied: a process reading
    // it meanwhile would take the lines that follow for those it had read.
    descriptor old(record_.release());
    const std::string old_path = path_;
    if (!open()) {
        // This one goes on, naming more than is in flight until the next try.
        record_.reset(old.release());
        return;
    }
    ::unlink(old_path.c_str());
}

copy_record::leftovers copy_record::remove_leftovers(const std::string& folder)
{
    leftovers done;
    for (const std::string& record : records_in(folder)) {
        descriptor handle(::open(record.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        // A record still locked belongs to a process that runs: its temporaries are in use. One
        // unlinked meanwhile was another comparison's; one of another user's is none of ours.
        struct ::stat info;
        std::string content;
        if (handle.get() < 0 || ::flock(handle.get(), LOCK_EX | LOCK_NB) != 0 || ::fstat(handle.get(), &info) != 0
            || !S_ISREG(info.st_mode) || info.st_nlink == 0 || info.st_uid != ::geteuid()
            || !read_all(handle.get(), content))
            continue;
        std::vector<std::string> roots;
        std::map<std::string, file_identity> noted;
        std::vector<named_temporary> named;
        std::vector<named_old_version> versions;
        std::string version_target;
        bool damaged = false;
        read_lines(content, [&](const record_line& line) {
            if (line.kind == root_line) {
                roots.push_back(line.path);
            } else if (line.kind == folder_line) {
                noted[line.path] = line.identity;
            } else if (line.kind == added) {
                const auto note = noted.find(folder_of(line.path));
                named_temporary temporary { line.path, note != noted.end(), file_identity() };
                if (temporary.noted)
                    temporary.folder = note->second;
                // Named once more after its folder's note: the same temporary, made in that folder.
                if (!named.empty() && named.back().path == line.path)
                    named.back() = temporary;
                else
                    named.push_back(temporary);
            } else if (line.kind == version_of) {
                version_target = line.path;
            } else if (line.kind == old_version && !version_target.empty()) {
                versions.push_back({ line.path, version_target, line.identified, line.identity });
                version_target.clear();
            } else if (line.kind == withdrawn) {
                const auto last = std::find_if(named.rbegin(), named.rend(), [&](const named_temporary& temporary) {
                    return temporary.path == line.path;
                });
                const auto version = std::find_if(versions.rbegin(), versions.rend(),
                                                  [&](const named_old_version& kept) { return kept.copy == line.path; });
                if (last != named.rend())
                    named.erase(std::next(last).base());
                else if (version != versions.rend())
                    versions.erase(std::next(version).base());
            } else {
                damaged = true;
            }
        });
        // A last line a kill cut short names no temporary yet: one is made only once its name is
        // written whole.
        bool settled = !damaged;
        for (const named_temporary& temporary : named)
            settled = settle(temporary, roots, done) && settled;
        // After the temporaries: a copy still waiting there never replaced its file.
        for (const named_old_version& version : versions)
            settled = settle(version, roots, done) && settled;
        if (settled)
            ::unlink(record.c_str());
    }
    for (const std::string& unfinished : records_in(folder, being_written)) {
        descriptor handle(::open(unfinished.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct ::stat info;
        if (handle.get() >= 0 && ::flock(handle.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(handle.get(), &info) == 0
            && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(unfinished.c_str());
    }
    return done;
}

} // namespace fs
