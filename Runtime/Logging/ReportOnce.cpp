// The report-once set lives in a StaticHolder named "LogMessages" (label Utility), created and freed by the
// start-up table. It is guarded by the log mutex, so concurrent reporters do not race on it.
#include "Runtime/Logging/ReportOnce.h"

#include <set>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/LogMutex.h"
#include "Runtime/Startup/StaticHolder.h"
#include "Runtime/Strings/CoreString.h"

namespace
{
struct ReportedKey
{
    CoreString message;
    int32_t mode;
    int32_t instanceID;
};

// Instance id, then mode (signed), then the message bytes (unsigned, shorter first on a common prefix).
struct ReportedKeyLess
{
    bool operator()(const ReportedKey& a, const ReportedKey& b) const
    {
        if (a.instanceID != b.instanceID)
            return a.instanceID < b.instanceID;
        if (a.mode != b.mode)
            return a.mode < b.mode;
        return CoreStringLess(a.message, b.message);
    }
};

template <class T>
struct UtilityAllocator
{
    typedef T value_type;
    UtilityAllocator() = default;
    template <class U>
    UtilityAllocator(const UtilityAllocator<U>&) {}
    T* allocate(size_t count)
    {
        if (count > SIZE_MAX / sizeof(T))
            return nullptr;
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemUtility));
    }
    void deallocate(T* p, size_t) { FreeWithLabel(p, kMemUtility); }
    template <class U>
    bool operator==(const UtilityAllocator<U>&) const { return true; }
};

typedef std::set<ReportedKey, ReportedKeyLess, UtilityAllocator<ReportedKey>> ReportedSet;

StaticHolder<ReportedSet> s_ReportedMessages(kMemUtility, 16, "LogMessages");

struct RegisterReportedMessages
{
    RegisterReportedMessages() { s_ReportedMessages.RegisterWithRuntime(0); }
} s_RegisterReportedMessages;
} // namespace

void InitializeReportedOnceMessages()
{
    Mutex::AutoLock lock(GetLogMutex());
    s_ReportedMessages.GetOrCreate();
}

void CleanupReportedOnceMessages()
{
    Mutex::AutoLock lock(GetLogMutex());
    s_ReportedMessages.Destroy();
}

void ClearReportedOnceMessages()
{
    Mutex::AutoLock lock(GetLogMutex());
    if (ReportedSet* set = s_ReportedMessages.Get())
        set->clear();
}

void ReportLogEntryOnce(const CoreString& message, int32_t mode, int32_t instanceID)
{
    {
        Mutex::AutoLock lock(GetLogMutex());
        if (ReportedSet* set = s_ReportedMessages.Get())
        {
            if (!set->insert(ReportedKey{CoreString(message), mode, instanceID}).second)
                return;
        }
    }
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = "";
    entry.consoleStackTrace = "";
    entry.mode = mode;
    entry.instanceID = instanceID;
    entry.runListeners = true;
    ReportLogEntry(entry);
}
