// The start-up table: every translation unit registers, from its static initialiser, a function to run when
// the runtime starts and one to run when it ends. Initialise functions run by ascending order key, clean-up
// functions in reverse. The table is static and constant-initialised, so it works before any global exists.
#pragma once

#include <cstdint>

enum : int32_t
{
    kMaxRuntimeInitializeAndCleanup = 2000
};

// Reported (mode 0x11) when the table is full; the process then ends with kRuntimeInitializeLimitExitStatus.
extern const char* const kRuntimeInitializeLimitMessage;
constexpr int kRuntimeInitializeLimitExitStatus = -1;

// Reports a fixed table of start-up registrations as full (format with the current count and the limit) as a
// fatal error and ends the process with exitStatus. Formats on the stack: it may run in a static initialiser.
[[noreturn]] void ReportStartupLimitAndExit(const char* format, int32_t count, int32_t limit, int exitStatus);

class RegisterRuntimeInitializeAndCleanup
{
public:
    typedef void (*CallbackFunction)(void* userData);

    // Registers from a static initialiser: `static RegisterRuntimeInitializeAndCleanup s_Reg(init, cleanup);`
    // The object keeps its record's handle and withdraws the record when it is destroyed at process exit, so
    // the table empties unit by unit in reverse link order.
    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int32_t order = 0,
                                        void* userData = nullptr)
    {
        Register(&m_Handle, initialize, cleanup, order, userData);
    }
    ~RegisterRuntimeInitializeAndCleanup() { Unregister(m_Handle); }
    RegisterRuntimeInitializeAndCleanup(const RegisterRuntimeInitializeAndCleanup&) = delete;
    RegisterRuntimeInitializeAndCleanup& operator=(const RegisterRuntimeInitializeAndCleanup&) = delete;

    uint64_t GetHandle() const { return m_Handle; }

    // Appends a record (either function may be null). The 2001st registration ends the process.
    static void Register(CallbackFunction initialize, CallbackFunction cleanup, int32_t order = 0,
                         void* userData = nullptr);
    static void Register(uint64_t* handleOut, CallbackFunction initialize, CallbackFunction cleanup,
                         int32_t order = 0, void* userData = nullptr);

    // Removes the record with this handle by moving the last record into its place; nothing when not found.
    static void Unregister(uint64_t handle);
    static void Unregister(uint32_t handleLow, uint32_t handleHigh);

    // Sorts by order, then runs every initialise function not run yet. Records appended by a running
    // function are run in the same pass.
    static void ExecuteInitializations();
    // Sorts by order, then runs every clean-up function from the last record to the first, run or not, and
    // clears every record's initialised flag.
    static void ExecuteCleanup();

    // Inspection for tests and diagnostics: records in use, and the handle of the record at an index in the
    // table's current order (0 past the end).
    static int32_t GetRecordCount();
    static uint64_t GetRecordHandle(int32_t index);

private:
    uint64_t m_Handle = 0;
};
