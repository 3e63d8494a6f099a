#pragma once
// A limit on the size of the files this process writes, as a volume that can take no more: a
// write past it is refused with "File too large" rather than ending the process. The limit and
// the signal's handling are as before once it goes.

#include <csignal>
#include <cstddef>

#include <sys/resource.h>

namespace test_support {

class file_size_cap {
public:
    file_size_cap() : signal_before_(std::signal(SIGXFSZ, SIG_IGN)) { ::getrlimit(RLIMIT_FSIZE, &saved_); }
    ~file_size_cap()
    {
        lift();
        std::signal(SIGXFSZ, signal_before_);
    }
    file_size_cap(const file_size_cap&) = delete;
    file_size_cap& operator=(const file_size_cap&) = delete;

    bool cap(std::size_t bytes)
    {
        struct ::rlimit capped = saved_;
        capped.rlim_cur = bytes;
        return ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    void lift() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    void (*const signal_before_)(int);
    struct ::rlimit saved_ {};
};

} // namespace test_support
