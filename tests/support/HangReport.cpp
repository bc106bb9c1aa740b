#include "tests/support/HangReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zaltor::test {

namespace {

// The stacks of every thread of this process, as gdb prints them, on standard error.
void printStacks()
{
    const std::string pid = std::to_string(::getpid());
    std::fprintf(stderr, "\n=== The test is about to time out: the stack of every thread ===\n");
    std::fflush(stderr);
    // gdb runs as a child: where the system lets only a process's ancestors trace it, this one
    // allows it.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            ::dup2(nothing, STDIN_FILENO);
        ::dup2(STDERR_FILENO, STDOUT_FILENO);
        ::execlp("gdb", "gdb", "-batch", "-nx", "-p", pid.c_str(), "-ex", "thread apply all bt", nullptr);
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 127)
        std::fprintf(stderr, "=== gdb could not be run ===\n");
    std::fflush(stderr);
}

} // namespace

HangReport::HangReport()
{
    const char *timeout = std::getenv("ZALTOR_TEST_TIMEOUT");
    const int seconds = timeout ? std::atoi(timeout) : 0;
    if (seconds > 0)
        m_watch = std::thread([this, seconds] { watch(seconds); });
}

HangReport::~HangReport()
{
    if (!m_watch.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_ended.notify_all();
    m_watch.join();
}

// A tenth of the time, at least 20 s, is left for gdb, which reads the symbols of every library.
void HangReport::watch(int seconds)
{
    const int margin = std::max(seconds / 10, 20);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_ended.wait_for(lock, std::chrono::seconds(std::max(seconds - margin, 1)), [this] { return m_finished; }))
        return;
    printStacks();
}

} // namespace zaltor::test
