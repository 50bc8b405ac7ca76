// The pool of object event listeners. Each object keeps a singly linked list of reference-counted entries
// (newest first); delivery holds a reference on every entry it is about to visit, so listeners may add or
// remove listeners while an event is being delivered without the walk touching freed memory.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Threads/Mutex.h"

typedef void (*ObjectEventCallback)(void* userData, void* sender, int eventType);

struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
    // 1 while in a list; raised for the duration of a delivery.
    std::atomic<int32_t> refCount;
};

class EventManager
{
public:
    static constexpr uint32_t kBubbleSize = 4096;

    EventManager();
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    EventEntry* AddEvent(ObjectEventCallback callback, void* userData, EventEntry* next);
    EventEntry* RemoveEvent(EventEntry* head, ObjectEventCallback callback, void* userData);
    void RemoveAllEvents(EventEntry* head);
    static bool HasEvent(const EventEntry* head, ObjectEventCallback callback, void* userData);
    void InvokeEvent(EventEntry* head, void* sender, int eventType);

    // Blocks handed out and not yet returned (for tests and diagnostics).
    uint32_t GetLiveEntryCount() const { return m_LiveCount; }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    EventEntry* AllocateBlock();
    void Release(EventEntry* entry);

    // The pool: blocks carved from 4096-byte bubbles; the bubbles are kept in a list until destruction. The
    // free list is guarded because the last release of an entry may happen on any thread that delivers.
    Mutex m_Mutex;
    FreeBlock* m_FreeList = nullptr;
    void* m_Bubbles = nullptr;
    uint32_t m_LiveCount = 0;
};

// The process-wide manager (created by its runtime initialisation, or on first use).
EventManager& GetEventManager();
void CreateEventManager();
void DestroyEventManager();
