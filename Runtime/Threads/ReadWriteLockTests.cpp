#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WaitTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{
// Waits until the lock state satisfies pred.
bool WaitForState(const ReadWriteLock& lock, const std::function<bool(uint32_t)>& pred)
{
    return WaitUntil([&] { return pred(lock.GetState()); }, "the lock state");
}
} // namespace

TEST(ReadWriteLock, WriterWaitsForBothReaders)
{
    ReadWriteLock lock;
    lock.ReadLock();
    lock.ReadLock(); // a second reader (from the same thread, for the count)
    EXPECT_EQ(ReadWriteLock::ActiveReaders(lock.GetState()), 2);
    std::atomic<bool> writing{false};
    std::thread writer([&] {
        lock.WriteLock();
        writing = true;
        lock.WriteUnlock();
    });
    ASSERT_TRUE(WaitForState(lock, [](uint32_t s) { return ReadWriteLock::Writers(s) == 1; }));
    lock.ReadUnlock();
    Thread::Sleep(0.005);
    EXPECT_FALSE(writing.load());
    lock.ReadUnlock();
    writer.join();
    EXPECT_TRUE(writing.load());
    EXPECT_EQ(lock.GetState(), 0u);
}

TEST(ReadWriteLock, QueuedReadersAreReleasedTogetherByTheWriter)
{
    ReadWriteLock lock;
    lock.WriteLock();
    std::atomic<int> reading{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
    {
        readers.emplace_back([&] {
            lock.ReadLock();
            reading.fetch_add(1);
            while (!release.load())
                Thread::Sleep(0.0001);
            lock.ReadUnlock();
        });
    }
    ASSERT_TRUE(WaitForState(lock, [](uint32_t s) { return ReadWriteLock::WaitingReaders(s) == 3; }));
    EXPECT_EQ(reading.load(), 0);
    lock.WriteUnlock();
    // All three hold the lock at the same time.
    EXPECT_TRUE(WaitUntil([&] { return reading.load() >= 3; }, "the three readers to hold the lock"));
    EXPECT_EQ(reading.load(), 3);
    EXPECT_EQ(ReadWriteLock::ActiveReaders(lock.GetState()), 3);
    release = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(lock.GetState(), 0u);
}

TEST(ReadWriteLock, SecondWriterWaitsForTheFirst)
{
    ReadWriteLock lock;
    lock.WriteLock();
    std::atomic<bool> second{false};
    std::thread writer([&] {
        lock.WriteLock();
        second = true;
        lock.WriteUnlock();
    });
    ASSERT_TRUE(WaitForState(lock, [](uint32_t s) { return ReadWriteLock::Writers(s) == 2; }));
    EXPECT_FALSE(second.load());
    lock.WriteUnlock();
    writer.join();
    EXPECT_TRUE(second.load());
}

TEST(ReadWriteLock, ReadersNeverSeeAHalfWrittenValue)
{
    ReadWriteLock lock;
    int pair[2] = {0, 0};
    std::atomic<bool> torn{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
            {
                if (t == 0 && i % 4 == 0)
                {
                    ReadWriteLock::AutoWriteLock write(lock);
                    ++pair[0];
                    ++pair[1];
                }
                else
                {
                    ReadWriteLock::AutoReadLock read(lock);
                    if (pair[0] != pair[1])
                        torn = true;
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(torn.load());
    EXPECT_EQ(pair[0], 500);
}

struct ReadWriteLockTestAccess
{
    static void SetWait(bool (*wait)(Semaphore&)) { ReadWriteLock::s_WaitForSignal = wait; }
};

namespace
{
std::atomic<int> g_FailedWaits{0};
// A wait that fails at once, as a broken semaphore's does.
bool FailingWait(Semaphore&)
{
    g_FailedWaits.fetch_add(1);
    return false;
}
} // namespace

TEST(ReadWriteLock, FailedWaitIsNeverTakenAsHoldingTheLock)
{
    ReadWriteLock lock;
    g_FailedWaits = 0;
    ReadWriteLockTestAccess::SetWait(&FailingWait);
    lock.WriteLock();
    std::atomic<bool> reading{false};
    std::atomic<bool> writing{false};
    std::thread reader([&] {
        lock.ReadLock();
        reading = true;
        lock.ReadUnlock();
    });
    std::thread writer([&] {
        lock.WriteLock();
        writing = true;
        lock.WriteUnlock();
    });
    ASSERT_TRUE(WaitForState(lock, [](uint32_t s) {
        return ReadWriteLock::WaitingReaders(s) == 1 && ReadWriteLock::Writers(s) == 2 && g_FailedWaits.load() >= 2;
    }));
    Thread::Sleep(0.005);
    EXPECT_FALSE(reading.load());
    EXPECT_FALSE(writing.load());

    // The hand-overs still reach both waiters: first the queued reader, then the writer.
    lock.WriteUnlock();
    reader.join();
    writer.join();
    ReadWriteLockTestAccess::SetWait(nullptr);
    EXPECT_TRUE(reading.load());
    EXPECT_TRUE(writing.load());
    EXPECT_EQ(lock.GetState(), 0u);
}

// A reader that arrives while a writer waits queues behind that writer: it gets in only after the writer has
// had the lock and released it.
TEST(ReadWriteLock, ReaderArrivingBehindAWaitingWriterWaitsForIt)
{
    ReadWriteLock lock;
    lock.ReadLock();
    std::atomic<int> order{0};
    std::atomic<int> writerTurn{0}, readerTurn{0};
    std::thread writer([&] {
        lock.WriteLock();
        writerTurn = ++order;
        lock.WriteUnlock();
    });
    ASSERT_TRUE(WaitForState(lock, [](uint32_t s) { return ReadWriteLock::Writers(s) == 1; }));
    std::thread reader([&] {
        lock.ReadLock();
        readerTurn = ++order;
        lock.ReadUnlock();
    });
    ASSERT_TRUE(WaitForState(lock, [](uint32_t s) { return ReadWriteLock::WaitingReaders(s) == 1; }));
    EXPECT_EQ(readerTurn.load(), 0);
    lock.ReadUnlock();
    writer.join();
    reader.join();
    EXPECT_EQ(writerTurn.load(), 1);
    EXPECT_EQ(readerTurn.load(), 2);
    EXPECT_EQ(lock.GetState(), 0u);
}
