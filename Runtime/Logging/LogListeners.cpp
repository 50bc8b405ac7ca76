// The text log listener list: a circular doubly linked list with a sentinel, blocks under label Log.
// Guarded by the log mutex. Elements removed while a walk runs are only marked (callback null) and are
// unlinked and freed when the outermost walk ends, so a listener may remove itself or others safely.
#include "Runtime/Logging/LogListeners.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogMutex.h"

namespace
{
struct ListenerLink
{
    ListenerLink* next;
    ListenerLink* previous;
};

struct ListenerElement : ListenerLink
{
    LogListenerCallback callback;
};

ListenerLink* s_Sentinel = nullptr;
int s_WalkDepth = 0;
bool s_HasRemovedElements = false;
bool s_ReleasePending = false;

void Unlink(ListenerLink* link)
{
    link->previous->next = link->next;
    link->next->previous = link->previous;
}

void FreeRemovedElements()
{
    ListenerLink* link = s_Sentinel->next;
    while (link != s_Sentinel)
    {
        ListenerLink* const next = link->next;
        if (static_cast<ListenerElement*>(link)->callback == nullptr)
        {
            Unlink(link);
            FreeWithLabel(link, kMemLog);
        }
        link = next;
    }
    s_HasRemovedElements = false;
}

void ReleaseList()
{
    ListenerLink* link = s_Sentinel->next;
    while (link != s_Sentinel)
    {
        ListenerLink* const next = link->next;
        FreeWithLabel(link, kMemLog);
        link = next;
    }
    FreeWithLabel(s_Sentinel, kMemLog);
    s_Sentinel = nullptr;
    s_HasRemovedElements = false;
    s_ReleasePending = false;
}
} // namespace

void AddLogListener(LogListenerCallback callback)
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_Sentinel == nullptr)
    {
        s_Sentinel = static_cast<ListenerLink*>(TOLVO_MALLOC(kMemLog, sizeof(ListenerLink)));
        if (s_Sentinel == nullptr)
            return;
        s_Sentinel->next = s_Sentinel;
        s_Sentinel->previous = s_Sentinel;
    }
    ListenerElement* element = static_cast<ListenerElement*>(TOLVO_MALLOC(kMemLog, sizeof(ListenerElement)));
    if (element == nullptr)
        return;
    element->callback = callback;
    element->next = s_Sentinel;
    element->previous = s_Sentinel->previous;
    s_Sentinel->previous->next = element;
    s_Sentinel->previous = element;
}

void RemoveLogListener(LogListenerCallback callback)
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_Sentinel == nullptr || callback == nullptr)
        return;
    for (ListenerLink* link = s_Sentinel->next; link != s_Sentinel; link = link->next)
    {
        ListenerElement* element = static_cast<ListenerElement*>(link);
        if (element->callback == callback)
        {
            element->callback = nullptr;
            s_HasRemovedElements = true;
        }
    }
    if (s_WalkDepth == 0)
        FreeRemovedElements();
}

void VPrintToLogListeners(LogType type, const char* format, va_list args)
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_Sentinel == nullptr)
        return;
    ++s_WalkDepth;
    // Re-reads the links at every step: elements appended during the walk are reached.
    for (ListenerLink* link = s_Sentinel->next; link != s_Sentinel; link = link->next)
    {
        LogListenerCallback callback = static_cast<ListenerElement*>(link)->callback;
        if (callback == nullptr)
            continue;
        // Each listener consumes its own copy of the argument list.
        va_list copy;
        va_copy(copy, args);
        callback(type, format, copy);
        va_end(copy);
    }
    --s_WalkDepth;
    if (s_WalkDepth == 0)
    {
        if (s_ReleasePending)
            ReleaseList();
        else if (s_HasRemovedElements)
            FreeRemovedElements();
    }
}

void PrintToLogListeners(LogType type, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VPrintToLogListeners(type, format, args);
    va_end(args);
}

void ReleaseLogListeners()
{
    Mutex::AutoLock lock(GetLogMutex());
    if (s_Sentinel == nullptr)
        return;
    if (s_WalkDepth == 0)
    {
        ReleaseList();
        return;
    }
    // Released from inside a listener: stop every further call now, free when the walk ends.
    for (ListenerLink* link = s_Sentinel->next; link != s_Sentinel; link = link->next)
        static_cast<ListenerElement*>(link)->callback = nullptr;
    s_ReleasePending = true;
}
