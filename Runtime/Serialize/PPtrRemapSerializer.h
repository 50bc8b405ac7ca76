// The reference remap back end: runs a class's `Serialize` visiting only object references, handing each id
// with the field's accumulated meta flags to a remap functor and, with write-back on, storing the id it
// returns. The referenced-object collection walks every object reachable through references flagged 0x40.
#pragma once

#include <cstdint>
#include <set>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/SerializationAllocator.h"
#include "Runtime/Serialize/SerializeContainers.h"

class PPtrRemapFunctor
{
public:
    virtual InstanceID Remap(InstanceID id, uint32_t metaFlags) = 0;
    virtual ~PPtrRemapFunctor() = default;
};

// Whether a field of type T can hold a reference (structs conservatively can; numbers and strings cannot).
template <class T>
constexpr bool MayHoldReferences()
{
    if constexpr (kIsSerializedPrimitive<T> || std::is_same_v<T, CoreString>)
        return false;
    else if constexpr (IsSerializedArray<T>::value)
        return MayHoldReferences<typename T::value_type>();
    else if constexpr (IsSerializedMap<T>::value)
        return MayHoldReferences<typename T::key_type>() || MayHoldReferences<typename T::mapped_type>();
    else if constexpr (IsSerializedPair<T>::value)
        return MayHoldReferences<typename T::first_type>() || MayHoldReferences<typename T::second_type>();
    else
        return true;
}

class PPtrRemapSerializer
{
public:
    PPtrRemapSerializer(uint32_t flags, bool writeBack);
    PPtrRemapSerializer(const PPtrRemapSerializer&) = delete;
    PPtrRemapSerializer& operator=(const PPtrRemapSerializer&) = delete;

    void SetFunctor(PPtrRemapFunctor* functor) { m_Functor = functor; }
    // Whether the functor's answers are stored back.
    bool IsWritingBack() const { return m_WriteBack; }

    static constexpr bool kIsReadingStatic = false;
    bool IsReading() const { return false; }
    bool IsWriting() const { return false; }
    uint32_t GetFlags() const { return m_Flags; }
    bool NeedsInstanceIDRemapping() const { return false; }
    bool DidReadLastField() const { return false; }
    void DeclareVersion(int) {}
    void Align() {}

    void PushFieldFlags(uint32_t metaFlags);
    void PopFieldFlags();
    void AddFieldFlags(uint32_t metaFlags);
    uint32_t GetCurrentFieldFlags() const { return m_CurrentFlags; }

    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        if constexpr (MayHoldReferences<T>())
        {
            PushFieldFlags(metaFlags);
            if constexpr (IsSerializedArray<T>::value)
            {
                for (auto& element : value)
                    Transfer(element, "data");
            }
            else if constexpr (IsSerializedMap<T>::value)
            {
                for (auto& pair : value)
                {
                    auto key = pair.first;
                    Transfer(key, "first");
                    Transfer(pair.second, "second");
                }
            }
            else if constexpr (IsSerializedPair<T>::value)
            {
                Transfer(value.first, "first");
                Transfer(value.second, "second");
            }
            else
            {
                SerializeStruct(*this, value);
            }
            PopFieldFlags();
        }
    }

    // Called by a reference field's own visit, inside its pushed flags.
    void TransferPPtr(InstanceID& id);
    template <class T>
    void TransferObjectPointer(T*& object, const char* name, uint32_t metaFlags = kFieldNoMeta)
    {
        (void)name;
        PushFieldFlags(metaFlags);
        const InstanceID id = object != nullptr ? object->GetInstanceID() : 0;
        const InstanceID remapped = m_Functor != nullptr ? m_Functor->Remap(id, m_CurrentFlags) : id;
        if (m_WriteBack)
        {
            Object* resolved = DereferenceInstanceID(remapped, false);
            object = resolved != nullptr && resolved->IsDerivedFrom(T::GetClassType()) ? static_cast<T*>(resolved)
                                                                                       : nullptr;
        }
        PopFieldFlags();
    }

    void SerializeTypelessSize(const int32_t&, const char*, uint32_t = kFieldNoMeta) {}
    void SerializeTypelessBytes(int32_t, const void*, uint32_t = kFieldNoMeta) {}
    void SerializeStreamingInfo(const char*, const StreamingInfo&) {}

private:
    uint32_t m_Flags;
    PPtrRemapFunctor* m_Functor = nullptr;
    dynamic_array<uint32_t> m_FlagStack;
    uint32_t m_CurrentFlags = 0;
    bool m_WriteBack;
};

typedef std::set<InstanceID, std::less<InstanceID>, SerializationAllocator<InstanceID>> InstanceIDSet;

// Follows references whose meta flags contain 0x40 into the caller's set, visiting each object once.
class ReferenceCollectorFunctor : public PPtrRemapFunctor
{
public:
    explicit ReferenceCollectorFunctor(InstanceIDSet& ids) : m_IDs(ids) {}
    InstanceID Remap(InstanceID id, uint32_t metaFlags) override;
    // Adds the object to the set and visits its references, unless it is there already.
    void Visit(Object& object);

private:
    InstanceIDSet& m_IDs;
};

// Root and everything reachable from it through followed references.
void CollectReferencedObjectIDs(Object& root, InstanceIDSet& ids);
// The same objects, appended in ascending id order.
void CollectReferencedObjects(Object& root, dynamic_array<Object*>& out);
