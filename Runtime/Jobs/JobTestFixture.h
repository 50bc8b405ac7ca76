// Shared by the job tests: a job system with a fixed number of workers for the length of one test.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"

class JobSystemTest : public testing::Test
{
protected:
    static constexpr int kWorkers = 3;
    void SetUp() override { CreateJobSystem(kWorkers); }
    void TearDown() override
    {
        ShutdownJobWorkers();
        DestroyJobSystem();
    }
};

// Polls pred for up to about five seconds.
inline bool WaitUntil(const std::function<bool()>& pred)
{
    for (int i = 0; i < 25000; ++i)
    {
        if (pred())
            return true;
        Thread::Sleep(0.0002);
    }
    return false;
}
