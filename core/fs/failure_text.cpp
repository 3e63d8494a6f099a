/*
 * Turns file-system failures into one line for the user: what failed, the shown path or paths, and
 * the system's reason. A Boost filesystem_error whose text names a library function is matched
 * against a table that gives words for that function and the joiner of its two paths; an unlisted
 * library function becomes "Cannot use", and any other thrown text is kept as it is. Every path
 * goes through shown_path, and line_of leaves out whichever part is empty.
 */
#include "core/fs/failure_text.h"

#include "core/fs/file_content.h"
#include "core/utils/string_utils.h"

#include <stdexcept>

namespace fs {

// A zero code adds nothing, so with_reason("Cannot copy", 0) gives just "Cannot copy".
std::string with_reason(const std::string& what, int code)
{
    return code != 0 ? what + ": " + system_message(code) : what;
}

namespace {

// One row of the table: the library function's name after the namespace prefix, and the user's
// words for its failure.
struct library_step {
    const char* function;
    const char* what_failed;
    // Joins the second path, for the steps that take two.
    const char* joined_by;
};

// Every function of the library that reports a failure with a path.
const library_step library_steps[] = {
    { "directory_iterator::construct", "Cannot read folder", " and " },
    { "directory_iterator::operator++", "Cannot read folder", " and " },
    { "recursive_directory_iterator::pop", "Cannot read folder", " and " },
    { "status", "Cannot read the details of", " and " },
    { "symlink_status", "Cannot read the details of", " and " },
    { "hard_link_count", "Cannot read the details of", " and " },
    { "is_empty", "Cannot read", " and " },
    { "file_size", "Cannot read the size of", " and " },
    { "last_write_time", "Cannot read or set the time of", " and " },
    { "permissions", "Cannot set the permissions of", " and " },
    { "copy", "Cannot copy", " to " },
    { "copy_file", "Cannot copy", " to " },
    { "copy_directory", "Cannot copy folder", " to " },
    { "create_directory", "Cannot create folder", " and " },
    { "create_directories", "Cannot create folder", " and " },
    { "create_directory_symlink", "Cannot create the link", " to " },
    { "create_symlink", "Cannot create the link", " to " },
    { "create_hard_link", "Cannot create the link", " to " },
    { "read_symlink", "Cannot read the link", " and " },
    { "remove", "Cannot delete", " and " },
    { "remove_all", "Cannot delete", " and " },
    { "rename", "Cannot rename", " to " },
    { "resize_file", "Cannot change the size of", " and " },
    { "canonical", "Cannot resolve", " from " },
    { "weakly_canonical", "Cannot resolve", " from " },
    { "relative", "Cannot resolve", " from " },
    { "equivalent", "Cannot compare", " with " },
    { "space", "Cannot read the free space of", " and " },
    { "current_path", "Cannot use the working folder", " and " },
    { "temp_directory_path", "Cannot find the temporary folder", " and " },
    { "unique_path", "Cannot make a unique name", " and " },
};

const char library_prefix[] = "boost::filesystem::";

const library_step* step_named(const std::string& what)
{
    // sizeof counts the closing null, hence the minus one: the compare covers the prefix's 19
    // characters only.
    if (what.compare(0, sizeof(library_prefix) - 1, library_prefix) != 0)
        return nullptr;
    // The match is on the whole remaining text, so "status" never matches "symlink_status"; a name
    // not in the table yields nullptr.
    const std::string function = what.substr(sizeof(library_prefix) - 1);
    for (const library_step& step : library_steps) {
        if (function == step.function)
            return &step;
    }
    return nullptr;
}

// `shown` is the path, or the two paths, as the line shows them.
std::string line_of(const std::string& what_failed, const std::string& shown, const boost::system::error_code& code)
{
    // Each part is added only when present, and a separator only when text precedes it: ("", "/a",
    // no error) gives "/a", and ("Cannot read", "", code) gives "Cannot read: <reason>".
    std::string text = what_failed;
    if (!shown.empty())
        text += (text.empty() ? "" : " ") + shown;
    if (code)
        text += (text.empty() ? "" : ": ") + code.message();
    return text;
}

} // namespace

std::string failure_text(const std::string& what_failed, const std::string& path, const boost::system::error_code& code)
{
    return line_of(what_failed, utils::string_utils::shown_path(path), code);
}

std::string failure_text(const std::string& what_failed, const std::string& path, int code)
{
    return failure_text(what_failed, path, boost::system::error_code(code, boost::system::system_category()));
}

std::string failure_text(const boost::filesystem::filesystem_error& failure)
{
    // The text given when it was thrown, without the reason and paths what() appends.
    const std::string what = static_cast<const std::runtime_error&>(failure).std::runtime_error::what();
    // By default the thrown text stands as what failed and two paths are joined by " and ".
    std::string what_failed = what;
    std::string joined_by = " and ";
    if (const library_step* step = step_named(what)) {
        what_failed = step->what_failed;
        joined_by = step->joined_by;
    } else if (what.compare(0, sizeof(library_prefix) - 1, library_prefix) == 0) {
        what_failed = "Cannot use";
    }
    std::string paths = utils::string_utils::shown_path(failure.path1().string());
    if (!failure.path2().empty())
        paths += (paths.empty() ? "" : joined_by) + utils::string_utils::shown_path(failure.path2().string());
    return line_of(what_failed, paths, failure.code());
}

std::string failure_text(const std::exception& failure)
{
    // Only a filesystem_error gets the rewording; any other exception keeps its what() text.
    if (const auto* file_system = dynamic_cast<const boost::filesystem::filesystem_error*>(&failure))
        return failure_text(*file_system);
    return failure.what();
}

} // namespace fs
