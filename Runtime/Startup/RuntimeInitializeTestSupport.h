// Test helpers for the start-up table: a fixture that registers records and withdraws them when the test ends
// (the table is process-wide and holds every static initialiser's records too), and a log listener that
// echoes to standard error, so death tests can match the fatal report of a start-up limit.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Runtime/Logging/LogListeners.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

class RuntimeInitializeRecordsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (uint64_t handle : m_Handles)
            RegisterRuntimeInitializeAndCleanup::Unregister(handle);
    }

    uint64_t Add(RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize,
                 RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup, int32_t order, const char* name)
    {
        uint64_t handle = 0;
        RegisterRuntimeInitializeAndCleanup::Register(&handle, initialize, cleanup, order, const_cast<char*>(name));
        m_Handles.push_back(handle);
        return handle;
    }
    // Withdraws, at the end of the test, the record registered last (by code under test).
    void TrackLastRecord()
    {
        m_Handles.push_back(RegisterRuntimeInitializeAndCleanup::GetRecordHandle(
            RegisterRuntimeInitializeAndCleanup::GetRecordCount() - 1));
    }

    std::vector<uint64_t> m_Handles;
};

inline int32_t EchoLogToStandardError(LogType, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}
