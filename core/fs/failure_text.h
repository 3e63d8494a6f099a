#pragma once
// File-system failures in the user's words: "<what failed> <path>: <the system's reason>". The
// library's own text names its function ("boost::filesystem::directory_iterator::construct")
// and quotes the path after the reason; no line the user reads carries it.

#include <boost/filesystem/exception.hpp>
#include <boost/system/error_code.hpp>

#include <exception>
#include <string>

namespace fs {

// `what_failed` starts the line ("Cannot read folder"); the path follows it, its control
// characters escaped (utils::string_utils::shown_path), as in every text made here.
std::string failure_text(const std::string& what_failed, const std::string& path, const boost::system::error_code& code);
// `code` is an error number, as errno gives it.
std::string failure_text(const std::string& what_failed, const std::string& path, int code);
// The library's function name becomes what failed, in words; a text of this program's stays.
std::string failure_text(const boost::filesystem::filesystem_error& failure);
// `what` failed in a copy, and the system's reason where `code` (an error number) gives one.
std::string with_reason(const std::string& what, int code);
// A file-system error as above; any other exception's own text.
std::string failure_text(const std::exception& failure);

} // namespace fs
