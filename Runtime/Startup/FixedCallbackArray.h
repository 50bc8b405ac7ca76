// Fixed-size callback arrays: the way subsystems subscribe to an engine event without calling each other.
// 128 entries, no heap; callbacks may register and unregister at any time, also while the array is invoked.
#pragma once

#include <cstdint>

#include "Runtime/Threads/Mutex.h"

enum : uint32_t
{
    kMaxCallback = 128
};

// Reported (mode 0x11) when an array is full; the registration is dropped.
extern const char* const kCallbackRegistrationFailedMessage;
void ReportCallbackRegistrationFailed();

// One array per event; Args is the event's parameter list, fixed by the code that invokes the array.
// An entry registered with user data is called with the user data first, then the event's arguments.
template <class... Args>
class FixedCallbackArray
{
public:
    typedef void (*FunctionType)(Args...);
    typedef void (*FunctionTypeWithUserData)(const void* userData, Args...);

    constexpr FixedCallbackArray() = default;
    FixedCallbackArray(const FixedCallbackArray&) = delete;
    FixedCallbackArray& operator=(const FixedCallbackArray&) = delete;

    // Appends an entry; no duplicate check. False (and reported) when all kMaxCallback entries are in use.
    bool Register(FunctionType function) { return Add(reinterpret_cast<GenericFunction>(function), nullptr, false); }
    bool Register(FunctionTypeWithUserData function, const void* userData)
    {
        return Add(reinterpret_cast<GenericFunction>(function), userData, true);
    }

    // Removes the first entry whose function and user data both match; nothing when none does.
    void Unregister(FunctionType function) { Remove(reinterpret_cast<GenericFunction>(function), nullptr); }
    void Unregister(FunctionTypeWithUserData function, const void* userData)
    {
        Remove(reinterpret_cast<GenericFunction>(function), userData);
    }

    // Calls every entry in order. The count is re-read on every step, so an entry registered by a callback
    // runs in the same pass; an entry cleared by a callback is skipped and squeezed out afterwards.
    void Invoke(Args... args)
    {
        // A nested Invoke (a callback that fires its own event) must not compact under the outer pass.
        Entry* const outerInvoking = m_Invoking;
        m_Invoking = m_Entries;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            const Entry entry = m_Entries[i];
            if (entry.function == nullptr)
                continue;
            if (entry.hasUserData)
                reinterpret_cast<FunctionTypeWithUserData>(entry.function)(entry.userData, args...);
            else
                reinterpret_cast<FunctionType>(entry.function)(args...);
        }
        m_Invoking = outerInvoking;
        if (m_Invoking == nullptr && m_NeedsCompaction)
            Compact();
    }

    uint32_t GetCount() const { return m_Count; }
    bool IsInvoking() const { return m_Invoking != nullptr; }
    // Whether an entry with this function and user data is registered (cleared entries do not count).
    bool IsRegistered(FunctionType function) const
    {
        return Find(reinterpret_cast<GenericFunction>(function), nullptr) >= 0;
    }
    bool IsRegistered(FunctionTypeWithUserData function, const void* userData) const
    {
        return Find(reinterpret_cast<GenericFunction>(function), userData) >= 0;
    }

private:
    // Function pointers are stored as one generic type and cast back to their own type to be called.
    typedef void (*GenericFunction)();

    struct Entry
    {
        GenericFunction function = nullptr;
        const void* userData = nullptr;
        bool hasUserData = false;
    };

    bool Add(GenericFunction function, const void* userData, bool hasUserData)
    {
        if (m_Count >= kMaxCallback)
        {
            ReportCallbackRegistrationFailed();
            return false;
        }
        m_Entries[m_Count].function = function;
        m_Entries[m_Count].userData = userData;
        m_Entries[m_Count].hasUserData = hasUserData;
        ++m_Count;
        return true;
    }

    int Find(GenericFunction function, const void* userData) const
    {
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (m_Entries[i].function == function && m_Entries[i].userData == userData)
                return static_cast<int>(i);
        }
        return -1;
    }

    void Remove(GenericFunction function, const void* userData)
    {
        if (function == nullptr)
            return;
        const int found = Find(function, userData);
        if (found < 0)
            return;
        const uint32_t index = static_cast<uint32_t>(found);
        m_Entries[index] = Entry();
        if (m_Invoking != nullptr)
        {
            // Leave a hole while a pass runs; it is squeezed out when the pass ends.
            m_NeedsCompaction = true;
            return;
        }
        for (uint32_t i = index + 1; i < m_Count; ++i)
            m_Entries[i - 1] = m_Entries[i];
        --m_Count;
        m_Entries[m_Count] = Entry();
    }

    void Compact()
    {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < m_Count; ++i)
        {
            if (m_Entries[i].function != nullptr)
                m_Entries[kept++] = m_Entries[i];
        }
        for (uint32_t i = kept; i < m_Count; ++i)
            m_Entries[i] = Entry();
        m_Count = kept;
        m_NeedsCompaction = false;
    }

    Entry m_Entries[kMaxCallback] = {};
    uint32_t m_Count = 0;
    Entry* m_Invoking = nullptr;
    bool m_NeedsCompaction = false;
};

// A callback array shared between threads: registration, removal and invocation hold one recursive mutex,
// so a callback may still register or unregister entries (on its own thread) while the array is invoked.
// Used for arrays that any thread invokes (the log-entry listeners); GetMutex must be usable before main.
template <Mutex& (*GetMutex)(), class... Args>
class SynchronizedCallbackArray
{
public:
    typedef typename FixedCallbackArray<Args...>::FunctionType FunctionType;
    typedef typename FixedCallbackArray<Args...>::FunctionTypeWithUserData FunctionTypeWithUserData;

    constexpr SynchronizedCallbackArray() = default;

    bool Register(FunctionType function)
    {
        Mutex::AutoLock lock(GetMutex());
        return m_Array.Register(function);
    }
    bool Register(FunctionTypeWithUserData function, const void* userData)
    {
        Mutex::AutoLock lock(GetMutex());
        return m_Array.Register(function, userData);
    }
    void Unregister(FunctionType function)
    {
        Mutex::AutoLock lock(GetMutex());
        m_Array.Unregister(function);
    }
    void Unregister(FunctionTypeWithUserData function, const void* userData)
    {
        Mutex::AutoLock lock(GetMutex());
        m_Array.Unregister(function, userData);
    }
    void Invoke(Args... args)
    {
        Mutex::AutoLock lock(GetMutex());
        m_Array.Invoke(args...);
    }
    uint32_t GetCount()
    {
        Mutex::AutoLock lock(GetMutex());
        return m_Array.GetCount();
    }
    bool IsRegistered(FunctionType function)
    {
        Mutex::AutoLock lock(GetMutex());
        return m_Array.IsRegistered(function);
    }
    bool IsRegistered(FunctionTypeWithUserData function, const void* userData)
    {
        Mutex::AutoLock lock(GetMutex());
        return m_Array.IsRegistered(function, userData);
    }

private:
    FixedCallbackArray<Args...> m_Array;
};
