// Shared by the job tests: a job system with a fixed number of workers for the length of one test.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/WaitTestSupport.h" // WaitUntil, for the job tests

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
