/*
 * Starts outside programs for the rest of the application and reports on them. launch_process
 * hands a request to the installed launcher if there is one; otherwise it spawns the program with
 * posix_spawnp and watches the child on a detached thread, which calls the request's on_exit with
 * the exit status. show_in_folder and open_with_default_program build on it. show_in_folder first
 * asks the desktop file manager over D-Bus and falls back to xdg-open on the parent folder.
 * Failures found after the caller has returned go to the installed failure reporter, and each of
 * the two installed callbacks sits behind its own mutex.
 */
#include "platform/base/process_launcher.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

extern char** environ;

namespace platform {

namespace {

// Each mutex guards one of the two installed callbacks below, so setting one never waits on the
// other.
std::mutex launcher_mutex;
std::mutex reporter_mutex;

// A function-local static is built on first use, so it is ready whatever order static objects
// start in.
failure_reporter& installed_reporter()
{
    static failure_reporter reporter;
    return reporter;
}

process_launcher& installed_launcher()
{
    static process_launcher launcher;
    return launcher;
}

// Folds a waitpid status into one number the way a shell does: a normal exit gives its code, death
// by a signal gives 128 plus the signal (137 for signal 9), and anything else gives -1.
int exit_status_of(int wait_status)
{
    if (WIFEXITED(wait_status))
        return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status))
        return 128 + WTERMSIG(wait_status);
    return -1;
}

// Returns 0 once the child is running, otherwise an errno-style code; ENOENT when there is no
// program name.
int spawn(const process_request& request)
{
    if (request.arguments.empty() || request.arguments.front().empty())
        return ENOENT;
    // argv points into the request's strings, which outlive the posix_spawnp call; the trailing
    // null ends the list.
    std::vector<char*> argv;
    argv.reserve(request.arguments.size() + 1);
    for (const std::string& argument : request.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // This program ignores the file-size signal for its own writes; a program it starts gets
    // the signal as it would from a shell.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return ENOMEM;
    sigset_t as_default;
    sigemptyset(&as_default);
    sigaddset(&as_default, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &as_default);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // posix_spawnp reports a program that cannot be executed (missing, not executable) as
    // its own result, so the caller learns it at once.
    const int error = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return error;
    // The waiter thread reaps the child so it leaves no zombie, retrying waitpid when a signal
    // interrupts it. on_exit is copied in and runs on this thread, not the caller's, and gets -1
    // if waitpid failed.
    std::thread([child, on_exit = request.on_exit] {
        int status = 0;
        pid_t waited = 0;
        do {
            waited = waitpid(child, &status, 0);
        } while (waited == -1 && errno == EINTR);
        if (on_exit)
            on_exit(waited == child ? exit_status_of(status) : -1);
    }).detach();
    return 0;
}

// Gives the folder of a path after dropping trailing slashes: "/a/b/" gives "/a", "/a" gives "/",
// "/" stays "/", and a bare name such as "notes" gives ".".
std::string parent_folder(const std::string& path)
{
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const std::string::size_type slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : trimmed.substr(0, slash);
}

}  // namespace

process_launcher set_process_launcher(process_launcher launcher)
{
    std::lock_guard<std::mutex> lock(launcher_mutex);
    return std::exchange(installed_launcher(), std::move(launcher));
}

// The launcher is copied out under the lock and called after the lock is released, so a launcher
// may itself install another launcher or launch again.
int launch_process(const process_request& request)
{
    process_launcher launcher;
    {
        std::lock_guard<std::mutex> lock(launcher_mutex);
        launcher = installed_launcher();
    }
    return launcher ? launcher(request) : spawn(request);
}

int launch_process(const std::vector<std::string>& arguments)
{
    process_request request;
    request.arguments = arguments;
    return launch_process(request);
}

// Splits a command-line text at unquoted spaces and tabs; quotes group words and are dropped, not
// escaped. a "b c" d gives the three arguments a, b c and d, and a lone pair of quotes gives one
// empty argument, since a quote marks an argument as begun.
std::vector<std::string> split_options(const std::string& text)
{
    std::vector<std::string> arguments;
    std::string current;
    bool in_argument = false;
    bool quoted = false;
    for (const char character : text) {
        if (character == '"') {
            quoted = !quoted;
            in_argument = true;
        } else if (!quoted && (character == ' ' || character == '\t')) {
            if (in_argument)
                arguments.push_back(std::move(current));
            current.clear();
            in_argument = false;
        } else {
            current += character;
            in_argument = true;
        }
    }
    if (in_argument)
        arguments.push_back(std::move(current));
    return arguments;
}

// Percent-encodes every byte outside letters, digits, - _ . ~ and /, so a space becomes %20 and
// each byte of a UTF-8 character is encoded on its own.
std::string file_uri(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char character : path) {
        const auto byte = static_cast<unsigned char>(character);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                           byte == '-' || byte == '_' || byte == '.' || byte == '~' || byte == '/';
        if (plain) {
            uri += character;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri;
}

failure_reporter set_failure_reporter(failure_reporter reporter)
{
    std::lock_guard<std::mutex> lock(reporter_mutex);
    return std::exchange(installed_reporter(), std::move(reporter));
}

// The reporter runs with the lock held, so it must not call set_failure_reporter or report_failure
// itself; with none installed the text is dropped.
void report_failure(const std::string& text)
{
    std::lock_guard<std::mutex> lock(reporter_mutex);
    if (installed_reporter())
        installed_reporter()(text);
}

std::string show_in_folder_failure(const std::string& path, int error)
{
    return "Unable to show " + path + " in its folder: no file manager answered and xdg-open could not start ("
        + std::strerror(error) + ")";
}

// Returns 0 when gdbus started; if gdbus itself cannot start, xdg-open on the folder is tried at
// once and its error is returned.
int show_in_folder(const std::string& path)
{
    const std::string folder = parent_folder(path);
    process_request request;
    // The URI escapes quotes and commas, so it is safe inside the call's array text.
    request.arguments = {"gdbus", "call", "--session", "--dest", "org.freedesktop.FileManager1",
                         "--object-path", "/org/freedesktop/FileManager1", "--method",
                         "org.freedesktop.FileManager1.ShowItems", "['" + file_uri(path) + "']", ""};
    // The caller has had its answer by now: a fallback that cannot start is told elsewhere.
    request.on_exit = [path, folder](int status) {
        // A nonzero exit, or -1, means no file manager took the request, so xdg-open opens the
        // folder instead.
        if (status == 0)
            return;
        if (const int error = launch_process(std::vector<std::string>{"xdg-open", folder}))
            report_failure(show_in_folder_failure(path, error));
    };
    const int error = launch_process(request);
    if (error == 0)
        return 0;
    return launch_process(std::vector<std::string>{"xdg-open", folder});
}

int open_with_default_program(const std::string& path)
{
    return launch_process(std::vector<std::string>{"xdg-open", path});
}

}  // namespace platform
