#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zaltor::test {

// The test runner ends a test that outlasts its timeout without a word of where it hung. Shortly
// before that timeout (ZALTOR_TEST_TIMEOUT seconds after the start; none where it is unset), this
// prints the stack of every thread of the process on standard error, through gdb.
class HangReport
{
public:
    HangReport();
    ~HangReport();
    HangReport(const HangReport &) = delete;
    HangReport &operator=(const HangReport &) = delete;

private:
    void watch(int seconds);

    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_finished = false;
    std::thread m_watch;
};

} // namespace zaltor::test
