/*
 * Runs a test body in a forked child. The child writes the body's text into a pipe and ends with
 * _exit; the parent reads the pipe until end-of-file or the bound. A child still running at the
 * bound is killed. The parent then reaps the child with wait4 to get its peak memory.
 */
#include "ChildRun.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace pricorne::testkit {

namespace {

// write may take fewer bytes than asked, so this loops; on an error or a zero count it gives up
// and the report ends short.
void WriteAll(int fd, const std::string& text)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

ChildResult RunInChild(const std::function<std::string()>& body, int boundMs)
{
    ChildResult result;
    int fds[2];
    if (::pipe(fds) != 0)
        return result;
    // Flushing stdio first stops buffered output from being written once by the parent and again
    // by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        WriteAll(fds[1], body());
        ::_exit(0);
    }
    ::close(fds[1]);

    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    bool complete = false;
    while (!complete) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(bound - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd readable{fds[0], POLLIN, 0};
        // A poll that times out or is interrupted loops back, and the time left, worked out again,
        // ends the loop once the bound has passed.
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // A read of zero is end-of-file, which comes once the child has closed its write end,
        // usually by exiting; an error also ends reading.
        if (n > 0)
            result.report.append(buffer, static_cast<std::size_t>(n));
        else
            complete = true;
    }
    ::close(fds[0]);
    // The child is killed only when the bound ran out before end-of-file.
    if (!complete)
        ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child, killed or not, and fills in its resource use; on Linux, ru_maxrss is
    // counted in kilobytes.
    if (::wait4(pid, &status, 0, &usage) == pid) {
        result.peakKiB = usage.ru_maxrss;
        // ended needs both end-of-file within the bound and a zero exit status, so a child killed
        // by a signal counts as not ended.
        result.ended = complete && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return result;
}

}  // namespace pricorne::testkit
