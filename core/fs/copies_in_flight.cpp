#include "core/fs/copies_in_flight.h"

#include "core/fs/copy_record_lines.h"
#include "core/fs/file_content.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {

using namespace record_lines;

struct copies_in_flight::record {
    descriptor file { -1 };
    // Up to the end of the last whole line read.
    std::size_t read { 0 };
    std::vector<std::string> roots;
    // The temporaries named, by their file names.
    std::unordered_multimap<std::string, std::string> by_name;

    // Reads the lines added since the last reading; false when there were none.
    bool read_new_lines()
    {
        struct ::stat info;
        if (::fstat(file.get(), &info) != 0)
            return false;
        const std::size_t size = static_cast<std::size_t>(info.st_size);
        // Cut back (a name taken back, a line cut short): read again from the start.
        if (size < read) {
            read = 0;
            roots.clear();
            by_name.clear();
        }
        if (size == read)
            return false;
        std::string text(size - read, '\0');
        ssize_t got;
        do
            got = ::pread(file.get(), &text[0], text.size(), static_cast<off_t>(read));
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            return false;
        text.resize(static_cast<std::size_t>(got));
        const std::size_t whole = read_lines(text, [&](const record_line& line) {
            if (line.kind == root_line) {
                roots.push_back(line.path);
            } else if (line.kind == added || line.kind == withdrawn) {
                const auto found = by_name.equal_range(name_of(line.path));
                const auto named = std::find_if(found.first, found.second, [&](const auto& entry) {
                    return entry.second == line.path;
                });
                // A name repeated after its folder's note is the same temporary.
                if (line.kind == added && named == found.second)
                    by_name.emplace(name_of(line.path), line.path);
                else if (line.kind == withdrawn && named != found.second)
                    by_name.erase(named);
            }
        });
        read += whole;
        return whole > 0;
    }
};

copies_in_flight::copies_in_flight(std::string folder) : folder_(std::move(folder)) {}

copies_in_flight::~copies_in_flight() = default;

bool copies_in_flight::names(const std::string& name, const file_identity& file)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return named(name, file) || (read_changes() && named(name, file));
}

bool copies_in_flight::named(const std::string& name, const file_identity& file) const
{
    for (const auto& entry : records_) {
        const record& lines = *entry.second;
        const auto found = lines.by_name.equal_range(name);
        for (auto named = found.first; named != found.second; ++named) {
            const std::string& path = named->second;
            struct ::stat info;
            if (temporary_below(path, lines.roots) && ::lstat(path.c_str(), &info) == 0
                && file_identity::of(info) == file && resolves_as_written(folder_of(path)))
                return true;
        }
    }
    return false;
}

bool copies_in_flight::read_changes()
{
    const std::vector<std::string> present = records_in(folder_);
    for (auto known = records_.begin(); known != records_.end();) {
        if (std::binary_search(present.begin(), present.end(), known->first))
            ++known;
        else
            known = records_.erase(known);
    }
    bool changed = false;
    for (const std::string& path : present) {
        auto known = records_.find(path);
        if (known == records_.end()) {
            descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
            struct ::stat info;
            if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)
                || info.st_uid != ::geteuid())
                continue;
            auto made = std::make_unique<record>();
            made->file.reset(file.release());
            known = records_.emplace(path, std::move(made)).first;
        }
        record& lines = *known->second;
        if (lines.file.get() < 0)
            continue;
        // Unlocked, it is an ended process's: what it names now is all it ever will. Read once, it
        // is closed; kept records of many ended processes would use up the files a process may
        // open. One still empty may be a new record in the moment before its process locks it.
        const bool ended = ::flock(lines.file.get(), LOCK_SH | LOCK_NB) == 0;
        changed = lines.read_new_lines() || changed;
        struct ::stat info;
        if (ended && ::fstat(lines.file.get(), &info) == 0 && info.st_size > 0)
            lines.file.reset();
        else if (ended)
            ::flock(lines.file.get(), LOCK_UN);
    }
    return changed;
}

} // namespace fs
