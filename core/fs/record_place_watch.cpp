/*
 * Keeps one inotify instance that watches the record's file for attribute changes, moves and
 * deletion, and each folder from the record's folder up to the root for moves and deletion. follow
 * swaps out earlier watches. pending counts waiting bytes without reading them, and drain reads
 * them all away before the caller looks at the path.
 */
#include "core/fs/record_place_watch.h"

#include <boost/filesystem/path.hpp>

#include <cerrno>

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

namespace {

// A folder that can't be looked at counts as a link too, so follow refuses a path it can't check.
bool holds_a_link(const boost::filesystem::path& folder)
{
    for (boost::filesystem::path above(folder); !above.empty(); above = above.parent_path()) {
        struct ::stat info;
        if (::lstat(above.c_str(), &info) != 0 || S_ISLNK(info.st_mode))
            return true;
        // The root is the last folder looked at; the loop ends on it rather than on its parent.
        if (above == above.root_path())
            break;
    }
    return false;
}

} // namespace

record_place_watch::record_place_watch() : events_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

bool record_place_watch::follow(const std::string& record, const std::string& folder, bool folders)
{
    if (events_.get() < 0)
        return false;
    if (record_watch_ >= 0)
        ::inotify_rm_watch(events_.get(), record_watch_);
    record_watch_ = ::inotify_add_watch(events_.get(), record.c_str(),
                                        IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW);
    if (record_watch_ < 0)
        return false;
    // Without `folders`, existing folder watches are kept; they are only made when there are none
    // yet.
    if (!folders && !folder_watches_.empty())
        return true;
    for (const int watch : folder_watches_)
        ::inotify_rm_watch(events_.get(), watch);
    folder_watches_.clear();
    if (holds_a_link(folder))
        return false;
    for (boost::filesystem::path above(folder); !above.empty(); above = above.parent_path()) {
        const int watch = ::inotify_add_watch(events_.get(), above.c_str(),
                                              IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (watch < 0)
            return false;
        folder_watches_.push_back(watch);
        if (above == above.root_path())
            break;
    }
    return true;
}

bool record_place_watch::pending() const
{
    int waiting = 0;
    // A failing ioctl counts as pending, so the caller looks at the path itself.
    return ::ioctl(events_.get(), FIONREAD, &waiting) != 0 || waiting > 0;
}

void record_place_watch::drain()
{
    alignas(struct ::inotify_event) char events[4096];
    for (;;) {
        const ssize_t read = ::read(events_.get(), events, sizeof(events));
        // The instance is non-blocking, so the loop ends once a read finds nothing left.
        if (read > 0 || (read < 0 && errno == EINTR))
            continue;
        return;
    }
}

} // namespace fs
