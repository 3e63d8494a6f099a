#pragma once
// The lines of a record of copies in flight, as its writer and its readers share them: "=" and a
// root, ":" a folder's device and inode and its real path, "+" a temporary named, "-" one taken
// back (or an old version), ">" a file whose old version the next line names, "<" that old
// version: the device and inode of the file written as it, and its real path. Paths are real
// paths, with backslashes and line breaks escaped.

#include "core/fs/file_identity.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fs {
namespace record_lines {

extern const char record_prefix[];
const char root_line = '=';
const char folder_line = ':';
const char added = '+';
const char withdrawn = '-';
const char version_of = '>';
const char old_version = '<';

std::string escaped(const std::string& path);
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
// Whether `path` lies strictly below `root`.
bool inside(const std::string& path, const std::string& root);
// Whether `path`, as a record has it, names a temporary below one of the record's roots.
bool temporary_below(const std::string& path, const std::vector<std::string>& roots);
// Whether `folder` is there and its real path is still the one written: a folder away (a drive
// unplugged) is not, nor one reached now through a linked folder.
bool resolves_as_written(const std::string& folder);
// The same, and, where the record noted it, the very folder the temporary was made in: another
// one at its path (another drive, a folder made again after the first was renamed away) is not.
bool folder_as_written(const std::string& folder, const file_identity* noted);
// Gone from the folder it was made in (`folder`, where noted), as the error `code` of a look at it
// or of its removal tells: a temporary whose folder is away, or another folder is at its path, may
// still be in it.
bool gone(int code, const std::string& temporary, const file_identity* folder);
std::string folder_note(const std::string& folder, const file_identity& identity);
// The two lines that name `copy`, written as the file `written`, as an old version of `target`.
std::string old_version_lines(const std::string& copy, const file_identity& written, const std::string& target);

struct record_line {
    // 0 for a line no record writes.
    char kind { 0 };
    std::string path;
    // A folder line's folder, an old version line's file; `identified` tells whether the line has
    // one (an old version line written before they carried it has not).
    file_identity identity;
    bool identified { false };
};

// Reads the line of `text` from `start` to `end` (its line break) into `read`.
void read_line(const std::string& text, std::size_t start, std::size_t end, record_line& read /*out*/);

// Calls `line(read)` for each whole line of `text`, and answers where the whole lines end: a line
// a kill cut short has no line break yet, and is no line.
template <typename Line>
std::size_t read_lines(const std::string& text, Line line)
{
    std::size_t start = 0;
    record_line read;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        read_line(text, start, end, read);
        line(static_cast<const record_line&>(read));
        start = end + 1;
    }
    return start;
}

bool read_all(int handle, std::string& content /*out*/);
// Writes the whole of `text`; false with the system's error number where it can't, a short write
// being followed by another for the system to say why.
bool write_text(int handle, const std::string& text);

// The records in `folder`, or the files whose names start with `prefix`, by path, sorted.
std::vector<std::string> records_in(const std::string& folder, const char* prefix = record_prefix);

} // namespace record_lines
} // namespace fs
