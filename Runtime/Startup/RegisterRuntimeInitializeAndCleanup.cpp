// The start-up table of initialise and clean-up records.
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Logging/LogAssert.h"

const char* const kRuntimeInitializeLimitMessage =
    "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d";

namespace
{
struct Record
{
    int32_t order;
    void* userData;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup;
    uint64_t handle;
    bool initialized;
};

// Plain zero-initialised statics: valid before the first dynamic initialiser of any translation unit runs,
// and no constructor or destructor ever touches them.
Record s_Records[kMaxRuntimeInitializeAndCleanup];
int32_t s_RecordCount;
uint64_t s_NextHandle;

// Stable insertion sort by order: equal keys keep their registration order, and the nearly sorted table
// (most records use order 0) costs one pass. Sorting needs no memory.
void SortRecords()
{
    for (int32_t i = 1; i < s_RecordCount; ++i)
    {
        const Record moving = s_Records[i];
        int32_t j = i;
        while (j > 0 && s_Records[j - 1].order > moving.order)
        {
            s_Records[j] = s_Records[j - 1];
            --j;
        }
        s_Records[j] = moving;
    }
}

uint64_t Append(RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize,
                RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup, int32_t order, void* userData)
{
    if (s_RecordCount >= kMaxRuntimeInitializeAndCleanup)
        ReportStartupLimitAndExit(kRuntimeInitializeLimitMessage, s_RecordCount, kMaxRuntimeInitializeAndCleanup,
                                  kRuntimeInitializeLimitExitStatus);
    Record& record = s_Records[s_RecordCount++];
    record.order = order;
    record.userData = userData;
    record.initialize = initialize;
    record.cleanup = cleanup;
    record.handle = s_NextHandle++;
    record.initialized = false;
    return record.handle;
}
}

void ReportStartupLimitAndExit(const char* format, int32_t count, int32_t limit, int exitStatus)
{
    // Formatted on the stack: this may run in a static initialiser, before anything else exists.
    char message[160];
    std::snprintf(message, sizeof(message), format, static_cast<int>(count), static_cast<int>(limit));
    ReportLogMessage(message, kLogModeFatalError, __FILE__, __LINE__);
    std::exit(exitStatus);
}

void RegisterRuntimeInitializeAndCleanup::Register(CallbackFunction initialize, CallbackFunction cleanup,
                                                   int32_t order, void* userData)
{
    Append(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Register(uint64_t* handleOut, CallbackFunction initialize,
                                                   CallbackFunction cleanup, int32_t order, void* userData)
{
    const uint64_t handle = Append(initialize, cleanup, order, userData);
    if (handleOut != nullptr)
        *handleOut = handle;
}

void RegisterRuntimeInitializeAndCleanup::Unregister(uint64_t handle)
{
    for (int32_t i = 0; i < s_RecordCount; ++i)
    {
        if (s_Records[i].handle != handle)
            continue;
        // The table's order changes here; the next pass sorts again.
        const Record last = s_Records[s_RecordCount - 1];
        s_Records[s_RecordCount - 1] = s_Records[i];
        s_Records[i] = last;
        --s_RecordCount;
        return;
    }
}

void RegisterRuntimeInitializeAndCleanup::Unregister(uint32_t handleLow, uint32_t handleHigh)
{
    Unregister(static_cast<uint64_t>(handleHigh) << 32 | handleLow);
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    SortRecords();
    // The count is re-read every step: a record appended by a running initialise function runs in this pass.
    for (int32_t i = 0; i < s_RecordCount; ++i)
    {
        Record& record = s_Records[i];
        if (record.initialize == nullptr || record.initialized)
            continue;
        // Marked before the call, so a pass started from inside an initialise function skips this record.
        record.initialized = true;
        record.initialize(record.userData);
    }
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    SortRecords();
    for (int32_t i = s_RecordCount - 1; i >= 0; --i)
    {
        // Copied first: a clean-up function may unregister records, which moves them around.
        if (i >= s_RecordCount)
            continue;
        const Record record = s_Records[i];
        s_Records[i].initialized = false;
        if (record.cleanup != nullptr)
            record.cleanup(record.userData);
    }
}

int32_t RegisterRuntimeInitializeAndCleanup::GetRecordCount()
{
    return s_RecordCount;
}

uint64_t RegisterRuntimeInitializeAndCleanup::GetRecordHandle(int32_t index)
{
    return index >= 0 && index < s_RecordCount ? s_Records[index].handle : 0;
}
