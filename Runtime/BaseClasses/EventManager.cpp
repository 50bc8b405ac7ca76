// The object event pool and the delivery walk.
#include "Runtime/BaseClasses/EventManager.h"

#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
EventManager* g_EventManager = nullptr;

// A bubble starts with the link to the previous bubble; blocks follow at the entry's alignment.
constexpr uint32_t kBlockSize = (sizeof(EventEntry) + 15) & ~15u;
constexpr uint32_t kFirstBlockOffset = 16;

void InitializeEventManager(void*)
{
    CreateEventManager();
}

void CleanupEventManager(void*)
{
    DestroyEventManager();
}

RegisterRuntimeInitializeAndCleanup s_EventManagerRegistration(&InitializeEventManager, &CleanupEventManager);
}

EventManager::EventManager() = default;

EventManager::~EventManager()
{
    void* bubble = m_Bubbles;
    while (bubble != nullptr)
    {
        void* previous = *static_cast<void**>(bubble);
        FreeWithLabel(bubble, kMemManager);
        bubble = previous;
    }
}

EventEntry* EventManager::AllocateBlock()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_FreeList == nullptr)
    {
        char* bubble = static_cast<char*>(MallocWithLabel(kBubbleSize, 16, kMemManager, kAllocateOptionNone,
                                                          __FILE__, __LINE__));
        *reinterpret_cast<void**>(bubble) = m_Bubbles;
        m_Bubbles = bubble;
        for (uint32_t offset = kFirstBlockOffset; offset + kBlockSize <= kBubbleSize; offset += kBlockSize)
        {
            FreeBlock* block = reinterpret_cast<FreeBlock*>(bubble + offset);
            block->next = m_FreeList;
            m_FreeList = block;
        }
    }
    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    ++m_LiveCount;
    return reinterpret_cast<EventEntry*>(block);
}

void EventManager::Release(EventEntry* entry)
{
    if (entry->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    entry->~EventEntry();
    Mutex::AutoLock lock(m_Mutex);
    FreeBlock* block = reinterpret_cast<FreeBlock*>(entry);
    block->next = m_FreeList;
    m_FreeList = block;
    --m_LiveCount;
}

EventEntry* EventManager::AddEvent(ObjectEventCallback callback, void* userData, EventEntry* next)
{
    EventEntry* entry = new (AllocateBlock()) EventEntry{userData, next, callback, {1}};
    return entry;
}

EventEntry* EventManager::RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData)
{
    EventEntry* previous = nullptr;
    for (EventEntry* entry = head; entry != nullptr; previous = entry, entry = entry->next)
    {
        if (entry->callback != callback || entry->userData != userData)
            continue;
        EventEntry* next = entry->next;
        if (previous != nullptr)
            previous->next = next;
        else
            head = next;
        Release(entry);
        return head;
    }
    return head;
}

void EventManager::RemoveAllEvents(EventEntry* head)
{
    while (head != nullptr)
    {
        EventEntry* next = head->next;
        Release(head);
        head = next;
    }
}

bool EventManager::HasEvent(const EventEntry* head, ObjectEventCallback callback, void* userData)
{
    for (const EventEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void EventManager::InvokeEvent(EventEntry* head, void* sender, int eventType)
{
    if (head == nullptr)
        return;
    // The walk takes a reference on every entry and remembers them in order. Following the live links in the
    // second pass would be unsafe: removing a not-yet-visited entry relinks its predecessor past it, and the
    // walk would never give back its reference (the block would leak). Small lists stay on the stack.
    constexpr uint32_t kInlineEntries = 32;
    EventEntry* inlineEntries[kInlineEntries];
    uint32_t count = 0;
    for (EventEntry* entry = head; entry != nullptr; entry = entry->next)
        ++count;
    EventEntry** entries = inlineEntries;
    if (count > kInlineEntries)
        entries = static_cast<EventEntry**>(MallocWithLabel(sizeof(EventEntry*) * count, alignof(EventEntry*),
                                                            kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
    uint32_t index = 0;
    for (EventEntry* entry = head; entry != nullptr; entry = entry->next)
    {
        entry->refCount.fetch_add(1, std::memory_order_acq_rel);
        entries[index++] = entry;
    }
    // An entry removed before its turn holds only this walk's reference and is skipped, then freed here.
    for (uint32_t i = 0; i < count; ++i)
    {
        EventEntry* entry = entries[i];
        if (entry->refCount.load(std::memory_order_acquire) > 1)
            entry->callback(entry->userData, sender, eventType);
        Release(entry);
    }
    if (entries != inlineEntries)
        FreeWithLabel(entries, kMemTempAlloc);
}

EventManager& GetEventManager()
{
    if (g_EventManager == nullptr)
        CreateEventManager();
    return *g_EventManager;
}

void CreateEventManager()
{
    if (g_EventManager == nullptr)
        g_EventManager = TOLVO_NEW(EventManager, kMemManager)();
}

void DestroyEventManager()
{
    TOLVO_DELETE(g_EventManager, kMemManager);
    g_EventManager = nullptr;
}
