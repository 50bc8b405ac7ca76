// StaticHolder: a static slot for one process-wide singleton. The slot itself is constant-initialised; its
// instance is created under the slot's memory label and alignment by its initialise record (or on first use)
// and destroyed by its clean-up record.
#pragma once

#include <cstdint>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

enum : int32_t
{
    kStaticHolderNameLength = 64
};

template <class T>
class StaticHolder
{
public:
    constexpr StaticHolder(MemoryLabel label, int32_t alignment, const char* name = "")
        : m_Instance(nullptr), m_Label(label), m_Alignment(alignment), m_Name{}
    {
        // NUL-padded; longer names are cut so the last character stays a terminator.
        for (int32_t i = 0; i < kStaticHolderNameLength - 1 && name[i] != '\0'; ++i)
            m_Name[i] = name[i];
    }
    StaticHolder(const StaticHolder&) = delete;
    StaticHolder& operator=(const StaticHolder&) = delete;

    // The instance, or null before creation and after destruction.
    T* Get() const { return m_Instance; }

    // Creates the instance when absent.
    T& GetOrCreate()
    {
        if (m_Instance == nullptr)
            m_Instance = New();
        return *m_Instance;
    }

    // Creates a new instance; an existing one is destroyed first rather than leaked.
    T& Create()
    {
        Destroy();
        m_Instance = New();
        return *m_Instance;
    }

    void Destroy()
    {
        if (m_Instance == nullptr)
            return;
        T* instance = m_Instance;
        m_Instance = nullptr;
        instance->~T();
        FreeWithLabel(instance, m_Label);
    }

    MemoryLabel GetLabel() const { return m_Label; }
    int32_t GetAlignment() const { return m_Alignment; }
    const char* GetName() const { return m_Name; }

    // Record functions for RegisterRuntimeInitializeAndCleanup; userData is the holder.
    static void InitializeCallback(void* holder) { static_cast<StaticHolder*>(holder)->GetOrCreate(); }
    static void CleanupCallback(void* holder) { static_cast<StaticHolder*>(holder)->Destroy(); }

    // Registers the holder's records from a static initialiser: creation at start (unless createAtStart is
    // false, for holders created on first use) and destruction at the end.
    void RegisterWithRuntime(int32_t order = 0, bool createAtStart = true)
    {
        RegisterRuntimeInitializeAndCleanup::Register(createAtStart ? &InitializeCallback : nullptr,
                                                      &CleanupCallback, order, this);
    }

private:
    T* New()
    {
        const size_t alignment = static_cast<size_t>(m_Alignment) < alignof(T) ? alignof(T)
                                                                                : static_cast<size_t>(m_Alignment);
        void* memory = NewWithLabel(sizeof(T), m_Label, alignment, __FILE__, __LINE__);
        return new (memory) T();
    }

    T* m_Instance;
    MemoryLabel m_Label;
    int32_t m_Alignment;
    char m_Name[kStaticHolderNameLength];
};

// Registers a holder's records from the static initialiser of its translation unit.
template <class T>
class StaticHolderRegistration
{
public:
    StaticHolderRegistration(StaticHolder<T>& holder, int32_t order = 0, bool createAtStart = true)
    {
        holder.RegisterWithRuntime(order, createAtStart);
    }
};
