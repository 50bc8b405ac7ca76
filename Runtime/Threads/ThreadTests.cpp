#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(Mutex, IsReentrantForTheHolderAndExcludesOthers)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    bool otherGotIt = true;
    std::thread other([&] { otherGotIt = mutex.TryLock(); });
    other.join();
    EXPECT_FALSE(otherGotIt);
    mutex.Unlock();
    mutex.Unlock();
    std::thread again([&] { otherGotIt = mutex.TryLock(); if (otherGotIt) mutex.Unlock(); });
    again.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Thread, MainThreadIsTheThreadThatRanStaticInitialisers)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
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
