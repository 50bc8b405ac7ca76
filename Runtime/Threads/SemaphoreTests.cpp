#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WaitTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

TEST(Semaphore, CountsPostsAndWaits)
{
    Semaphore semaphore;
    EXPECT_TRUE(semaphore.Signal(3));
    EXPECT_TRUE(semaphore.Signal(0)); // nothing posted
    EXPECT_TRUE(semaphore.Signal(-2));
    EXPECT_TRUE(semaphore.WaitForSignal(2));
    EXPECT_TRUE(semaphore.WaitForSignal());
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        woke = true;
    });
    Thread::Sleep(0.01);
    EXPECT_FALSE(woke.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(woke.load());
}

TEST(Semaphore, ErrorMessageNamesTheVerbAndTheSystemError)
{
    struct Case
    {
        const char* verb;
        const char* expectedStart;
    };
    const Case cases[] = {{kSemaphoreVerbOpen, "Failed to open a semaphore ("},
                          {kSemaphoreVerbWait, "Failed to wait on a semaphore ("},
                          {kSemaphoreVerbPost, "Failed to post to a semaphore ("},
                          {kSemaphoreVerbDestroy, "Failed to destroy a semaphore ("}};
    for (const Case& c : cases)
    {
        char buffer[256];
        Semaphore::FormatError(buffer, sizeof(buffer), c.verb, EINVAL);
        const std::string expected = std::string(c.expectedStart) + std::strerror(EINVAL) + ")\n";
        EXPECT_EQ(std::string(buffer), expected);
    }
}

namespace
{
std::atomic<int> s_SignalsSeen{0};
void CountSignal(int)
{
    s_SignalsSeen.fetch_add(1);
}
} // namespace

TEST(Semaphore, WaitInterruptedByASignalKeepsWaiting)
{
    struct sigaction action{};
    struct sigaction previous{};
    action.sa_handler = &CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: sem_wait fails with EINTR
    sigaction(SIGUSR1, &action, &previous);

    s_SignalsSeen = 0;
    Semaphore semaphore;
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        EXPECT_TRUE(semaphore.WaitForSignal());
        returned = true;
    });
    Thread::Sleep(0.01);
    pthread_kill(waiter.native_handle(), SIGUSR1);
    EXPECT_TRUE(WaitUntil([] { return s_SignalsSeen.load() != 0; }, "the waiter to see the signal"));
    Thread::Sleep(0.01);
    EXPECT_EQ(s_SignalsSeen.load(), 1);
    EXPECT_FALSE(returned.load());
    semaphore.Signal();
    waiter.join();
    EXPECT_TRUE(returned.load());
    sigaction(SIGUSR1, &previous, nullptr);
}
