/*
 * Writes and reads back the lines of a copy record. Paths are escaped on write, and each line read
 * back is checked: it must be of a known kind and carry a plain absolute path, or its kind is 0.
 * Helpers split and compare real paths and tell whether a path names a temporary below a declared
 * root. `gone` relies on `folder_as_written` so that an ENOENT counts only while the folder is
 * still the one written and noted. Raw reads and writes retry on EINTR, and `records_in` lists a
 * folder's records in sorted order.
 */
#include "core/fs/copy_record_lines.h"

#include "core/fs/copy_temporary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs {
namespace record_lines {

const char record_prefix[] = "tarvoline-copies-";

namespace {

// False for a text no record writes: a backslash before anything but a backslash or "n".
bool unescape(const char* begin, const char* end, std::string& path /*out*/)
{
    path.clear();
    for (const char* at = begin; at != end; ++at) {
        if (*at != '\\') {
            path += *at;
            continue;
        }
        // An escape needs a following character: a lone trailing backslash, or a backslash before
        // anything but "n" or a backslash, rejects the line; the text `a\nb` reads back as "a", a
        // line break, "b".
        if (++at == end || (*at != 'n' && *at != '\\'))
            return false;
        path += *at == 'n' ? '\n' : '\\';
    }
    return true;
}

// An absolute path without "." or ".." elements or empty ones, as a real path reads.
bool plain_absolute(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return false;
    if (path.size() == 1)
        return true;
    // Walks each element between slashes. Going up to `size` lets a trailing slash yield an empty
    // last element, so "/a/" fails. "/a/b" checks "a", then "b", and stops at start 5.
    for (std::size_t start = 1; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::size_t length = end - start;
        if (length == 0 || (length == 1 && path[start] == '.') || (length == 2 && path.compare(start, 2, "..") == 0))
            return false;
        start = end + 1;
    }
    return true;
}

// Reads a number and the space after it.
bool read_number(const char*& at, const char* end, std::uint64_t& number)
{
    const char* const start = at;
    number = 0;
    for (; at != end && *at >= '0' && *at <= '9'; ++at) {
        const std::uint64_t digit = static_cast<std::uint64_t>(*at - '0');
        // Checked before multiplying, so a number past UINT64_MAX is refused rather than wrapped.
        if (number > (UINT64_MAX - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    // At least one digit, and a space before the line's end, so an identity is never the last
    // thing on a line.
    if (at == start || at == end || *at != ' ')
        return false;
    ++at;
    return true;
}

} // namespace

std::string escaped(const std::string& path)
{
    std::string text;
    text.reserve(path.size() + 2);
    for (const char c : path) {
        if (c == '\\')
            text += "\\\\";
        else if (c == '\n')
            text += "\\n";
        else
            text += c;
    }
    return text;
}

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // No slash, or only a leading one, gives "/": "/a" gives "/", "/a/b" gives "/a".
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    // Without a slash, rfind's npos plus one wraps to 0, so the whole text is the name.
    return path.substr(path.rfind('/') + 1);
}

bool inside(const std::string& path, const std::string& root)
{
    if (root == "/")
        return path.size() > 1;
    // The root must be followed by a slash and at least one more byte: neither "/ab" nor "/a/"
    // lies inside "/a".
    return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

bool temporary_below(const std::string& path, const std::vector<std::string>& roots)
{
    const std::string name = name_of(path);
    return is_copy_temporary(name.data(), name.size())
        && std::any_of(roots.begin(), roots.end(), [&](const std::string& root) { return inside(path, root); });
}

bool resolves_as_written(const std::string& folder)
{
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    // A folder that no longer resolves, or resolves elsewhere through a link, is not as written.
    const bool same = folder == resolved;
    std::free(resolved);
    return same;
}

bool folder_as_written(const std::string& folder, const file_identity* noted)
{
    if (!resolves_as_written(folder))
        return false;
    struct ::stat info;
    // Without a note, resolving suffices; with one, stat must succeed and match its device and
    // inode.
    return noted == nullptr || (::stat(folder.c_str(), &info) == 0 && file_identity::of(info) == *noted);
}

bool gone(int code, const std::string& temporary, const file_identity* folder)
{
    // Any other error, or a folder away or replaced, leaves the temporary possibly still there.
    return code == ENOENT && folder_as_written(folder_of(temporary), folder);
}

std::string folder_note(const std::string& folder, const file_identity& identity)
{
    return folder_line + std::to_string(identity.device) + ' ' + std::to_string(identity.inode) + ' '
        + escaped(folder) + '\n';
}

std::string old_version_lines(const std::string& copy, const file_identity& written, const std::string& target)
{
    return version_of + escaped(target) + '\n' + old_version + std::to_string(written.device) + ' '
        + std::to_string(written.inode) + ' ' + escaped(copy) + '\n';
}

void read_line(const std::string& text, std::size_t start, std::size_t end, record_line& read)
{
    // An empty line gets kind 0, so `known` is false and `at`, then past the line's end, is never
    // read.
    read.kind = end > start ? text[start] : 0;
    const char* at = text.data() + start + 1;
    const char* const line_end = text.data() + end;
    const auto identity = [&] {
        return read_number(at, line_end, read.identity.device) && read_number(at, line_end, read.identity.inode);
    };
    read.identified = false;
    // These four kinds carry a path alone; folder lines must carry device and inode.
    bool known = read.kind == root_line || read.kind == added || read.kind == withdrawn || read.kind == version_of;
    if (read.kind == folder_line) {
        known = read.identified = identity();
    } else if (read.kind == old_version) {
        // One written before old versions carried their file's identity has the path alone.
        known = *at == '/' || (read.identified = identity());
    }
    // A NUL byte is the one byte no path holds: the system would take the text before it for
    // the path, a file the line doesn't name.
    known = known && unescape(at, line_end, read.path) && plain_absolute(read.path)
        && read.path.find('\0') == std::string::npos;
    // Callers take kind 0 as a line no record writes.
    if (!known)
        read.kind = 0;
}

bool read_all(int handle, std::string& content)
{
    char buffer[65536];
    for (;;) {
        const ssize_t read = ::read(handle, buffer, sizeof(buffer));
        if (read == 0)
            return true;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(read));
    }
}

bool write_text(int handle, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(handle, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // A write of nothing sets no error of its own, so it is reported as ENOSPC rather than
        // looping forever.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::vector<std::string> records_in(const std::string& folder, const char* prefix)
{
    std::vector<std::string> records;
    DIR* stream = ::opendir(folder.c_str());
    if (stream == nullptr)
        return records;
    while (const struct ::dirent* entry = ::readdir(stream)) {
        // Matched by name prefix alone; the entry's type is not checked.
        if (std::strncmp(entry->d_name, prefix, std::strlen(prefix)) == 0)
            records.push_back(folder + "/" + entry->d_name);
    }
    ::closedir(stream);
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace record_lines
} // namespace fs
