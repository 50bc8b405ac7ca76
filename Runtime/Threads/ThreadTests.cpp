#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WaitTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// The console text of what f reported; the entries themselves (type and context) go to entries.
template <class F>
std::string CaptureLog(F&& f, std::vector<LogTestCapture::Entry>* entries = nullptr)
{
    LogTestCapture capture;
    f();
    if (entries != nullptr)
        *entries = capture.Entries();
    return capture.Text();
}

// Whether an entry of the type carries exactly message.
bool HasEntry(const std::vector<LogTestCapture::Entry>& entries, LogType type, const std::string& message)
{
    for (const LogTestCapture::Entry& entry : entries)
        if (entry.type == type && entry.message == message)
            return true;
    return false;
}

std::string Formatted(const char* format, const char* argument)
{
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), format, argument);
    return buffer;
}

void* ReturnUserData(void* userData)
{
    return userData;
}

void* WaitForQuit(void* thread)
{
    while (!static_cast<Thread*>(thread)->IsQuitSignaled())
        Thread::Sleep(0.0001);
    return nullptr;
}

struct StackProbe
{
    size_t stackSize = 0;
};

void* ReadOwnStackSize(void* probe)
{
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &static_cast<StackProbe*>(probe)->stackSize);
    pthread_attr_destroy(&attributes);
    return nullptr;
}
} // namespace

TEST(Mutex, IsReentrantForTheHolderAndExcludesOthers)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock()); // recursive: the holder takes it again
    bool otherGotIt = true;
    bool otherSawLocked = false;
    std::thread other([&] {
        otherGotIt = mutex.TryLock();
        otherSawLocked = mutex.IsLocked();
    });
    other.join();
    EXPECT_FALSE(otherGotIt);
    EXPECT_TRUE(otherSawLocked);
    EXPECT_FALSE(mutex.IsLocked()); // the holder's probe succeeds
    mutex.Unlock();
    mutex.Unlock();
    std::thread again([&] { otherGotIt = mutex.TryLock(); if (otherGotIt) mutex.Unlock(); });
    again.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, BlockUntilUnlockedWaitsForTheHolder)
{
    Mutex mutex;
    std::atomic<bool> released{false};
    mutex.Lock();
    std::thread waiter([&] {
        mutex.BlockUntilUnlocked();
        EXPECT_TRUE(released.load());
    });
    Thread::Sleep(0.01);
    released = true;
    mutex.Unlock();
    waiter.join();
}

TEST(Thread, MainThreadIsTheThreadThatRanStaticInitialisers)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(pthread_equal(Thread::GetCurrentThreadID(), Thread::mainThreadId));
    bool workerIsMain = true;
    std::thread worker([&] { workerIsMain = Thread::CurrentThreadIsMainThread(); });
    worker.join();
    EXPECT_FALSE(workerIsMain);
}

TEST(Thread, SleepWaitsAtLeastTheRequestedTime)
{
    const auto start = std::chrono::steady_clock::now();
    Thread::Sleep(0.02);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    Thread::Sleep(-1.0); // negative and zero times return at once
    Thread::Sleep(0.0);
}

TEST(Thread, SleepDurationHasMicrosecondResolution)
{
    struct Case
    {
        double seconds;
        long wholeSeconds;
        long nanoseconds;
    };
    const Case cases[] = {
        {0.0000015, 0, 1000}, {2.5, 2, 500000000}, {0.0, 0, 0}, {-3.0, 0, 0}, {0.0000009, 0, 0}, {1.0, 1, 0},
    };
    for (const Case& c : cases)
    {
        const timespec request = Thread::SleepDuration(c.seconds);
        EXPECT_EQ(request.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(request.tv_nsec, c.nanoseconds) << c.seconds;
    }
}

TEST(Thread, RunsEntryWithUserDataAndClearsRunningWhenDone)
{
    Thread thread;
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    EXPECT_EQ(thread.GetTempAllocatorSize(), 0x10000u);
    int value = 7;
    ASSERT_TRUE(thread.Run(&ReturnUserData, &value));
    thread.WaitForExit(false);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitSignaled()); // WaitForExit(false) requests nothing

    // The same object starts again, and quit requests reach the entry function.
    thread.SetName("quitter");
    ASSERT_TRUE(thread.Run(&WaitForQuit, &thread));
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    EXPECT_TRUE(thread.IsQuitSignaled());
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadID(), pthread_t(0));
}

TEST(Thread, WaitForExitOnANeverStartedThreadReturnsAtOnce)
{
    Thread thread;
    std::vector<LogTestCapture::Entry> entries;
    const std::string log = CaptureLog([&] { thread.WaitForExit(true); }, &entries);
    EXPECT_EQ(log, "");
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(thread.IsQuitSignaled());
}

TEST(Thread, StackSizeZeroGivesTheDefaultStackAndOtherwiseExactlyTheSize)
{
    pthread_attr_t defaults;
    pthread_attr_init(&defaults);
    size_t defaultSize = 0;
    pthread_attr_getstacksize(&defaults, &defaultSize);
    pthread_attr_destroy(&defaults);

    StackProbe probe;
    Thread thread;
    ASSERT_TRUE(thread.Run(&ReadOwnStackSize, &probe, 0));
    thread.WaitForExit();
    EXPECT_EQ(probe.stackSize, defaultSize);

    ASSERT_TRUE(thread.Run(&ReadOwnStackSize, &probe, 0x20000, 1));
    thread.WaitForExit();
#if defined(TOLVO_TSAN)
    EXPECT_GE(probe.stackSize, 0x20000u); // ThreadSanitizer enlarges thread stacks
#else
    EXPECT_EQ(probe.stackSize, 0x20000u);
#endif
}

TEST(Thread, PriorityMapping)
{
    struct Case
    {
        ThreadPriority priority;
        int minimum, maximum, defaultValue, expected;
    };
    const Case cases[] = {
        {kBelowNormalPriority, 1, 99, 51, 26}, {kBelowNormalPriority, -20, 19, 0, -10},
        {kNormalPriority, 1, 99, 51, 51},      {kHighPriority, 1, 99, 51, 99},
        {kRealtimeAudioPriority, 1, 99, 0, 99}, {kLowPriority, 1, 99, 51, 1},
        {3, 1, 99, 51, 1},                     {-4, 1, 99, 51, 1},
        {6, 1, 99, 51, 1},                     {kLowPriority, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformThread::MapPriority(c.priority, c.minimum, c.maximum, c.defaultValue), c.expected)
            << c.priority;
}

TEST(Thread, SetPriorityOnAnIdleThreadOnlyStoresIt)
{
    Thread thread;
    thread.SetPriority(kLowPriority);
    EXPECT_EQ(thread.GetPriority(), kLowPriority);
    // Under the default time-sharing policy (minimum = maximum = 0) every mapping equals the current value.
    ASSERT_TRUE(thread.Run(&WaitForQuit, &thread));
    thread.SetPriority(kHighPriority);
    thread.SetPriority(kHighPriority);
    EXPECT_EQ(thread.GetPriority(), kHighPriority);
    thread.WaitForExit(true);
}

namespace
{
struct SelfJoin
{
    Thread thread;
    std::string log;
};
void* JoinSelf(void* data)
{
    SelfJoin* self = static_cast<SelfJoin*>(data);
    self->thread.WaitForExit(false);
    return nullptr;
}
} // namespace

TEST(Thread, JoiningItselfReportsBothMessagesAndDoesNotHang)
{
    SelfJoin self;
    self.thread.SetName("selfish");
    std::vector<LogTestCapture::Entry> entries;
    const std::string log = CaptureLog(
        [&] {
            ASSERT_TRUE(self.thread.Run(&JoinSelf, &self));
            ASSERT_TRUE(WaitUntil([&] { return !self.thread.IsRunning(); }, "the self-joining thread to end"));
            // The handle was cleared by the failed self-join: nothing left to join here.
            self.thread.WaitForExit(false);
        },
        &entries);
    EXPECT_NE(log.find(Formatted("***Thread '%s' tried to join itself!***", "selfish")), std::string::npos) << log;
    char joinError[64];
    std::snprintf(joinError, sizeof(joinError), "Error joining threads: %d", EDEADLK);
    EXPECT_NE(log.find(joinError), std::string::npos) << log;
    EXPECT_TRUE(HasEntry(entries, kLogTypeError, "***Thread 'selfish' tried to join itself!***")) << log;
    EXPECT_TRUE(HasEntry(entries, kLogTypeError, "Error joining threads: " + std::to_string(EDEADLK))) << log;
}

TEST(Thread, DestroyingARunningThreadReportsAndJoinsIt)
{
    std::atomic<bool> finished{false};
    struct Body
    {
        static void* Run(void* flag)
        {
            Thread::Sleep(0.02);
            static_cast<std::atomic<bool>*>(flag)->store(true);
            return nullptr;
        }
    };
    std::vector<LogTestCapture::Entry> entries;
    const std::string log = CaptureLog(
        [&] {
            Thread thread;
            thread.SetName("orphan");
            ASSERT_TRUE(thread.Run(&Body::Run, &finished));
        },
        &entries);
    EXPECT_TRUE(finished.load()); // joined, not left running with a dangling object
    EXPECT_NE(log.find(Formatted("Thread '%s' was destroyed while still running; waiting for it to exit", "orphan")),
              std::string::npos)
        << log;
    EXPECT_TRUE(
        HasEntry(entries, kLogTypeWarning, "Thread 'orphan' was destroyed while still running; waiting for it to exit"))
        << log;
}
