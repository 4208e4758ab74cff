#pragma once
// Lowers the largest file this process may write for the lifetime of the
// object, so that writes fail as they do on a full disk (EFBIG instead of a
// SIGXFSZ signal); the old limit and signal handling come back afterwards.

#include <signal.h>
#include <sys/resource.h>

namespace pricorne::testkit {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t previous_;
};

}  // namespace pricorne::testkit
