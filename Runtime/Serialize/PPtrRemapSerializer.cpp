// The reference remap back end and the referenced-object collection.
#include "Runtime/Serialize/PPtrRemapSerializer.h"

#include "Runtime/Serialize/SerializeBackends.h"

PPtrRemapSerializer::PPtrRemapSerializer(uint32_t flags, bool writeBack)
    : m_Flags(flags), m_FlagStack(kMemTempAlloc), m_WriteBack(writeBack)
{
    m_FlagStack.reserve(4);
    m_FlagStack.push_back(0);
}

void PPtrRemapSerializer::PushFieldFlags(uint32_t metaFlags)
{
    const uint32_t flags = metaFlags | m_FlagStack.back();
    m_FlagStack.push_back(flags);
    m_CurrentFlags = flags;
}

void PPtrRemapSerializer::PopFieldFlags()
{
    // The bottom entry stays, so the stack is never empty.
    if (m_FlagStack.size() > 1)
        m_FlagStack.pop_back();
    m_CurrentFlags = m_FlagStack.back();
}

void PPtrRemapSerializer::AddFieldFlags(uint32_t metaFlags)
{
    m_FlagStack.back() |= metaFlags;
    m_CurrentFlags = m_FlagStack.back();
}

void PPtrRemapSerializer::TransferPPtr(InstanceID& id)
{
    const InstanceID remapped = m_Functor != nullptr ? m_Functor->Remap(id, m_CurrentFlags) : id;
    if (m_WriteBack)
        id = remapped;
}

// ---------------------------------------------------------------------------------------------------------------

namespace
{
Object* ResolveForCollection(InstanceID id)
{
    if (Object* object = FindInstanceIDInObjectMap(id))
        return object;
    return LoadObjectForInstanceID(id);
}
} // namespace

void ReferenceCollectorFunctor::Visit(Object& object)
{
    if (!m_IDs.insert(object.GetInstanceID()).second)
        return;
    PPtrRemapSerializer serializer(0, false);
    serializer.SetFunctor(this);
    object.VirtualSerialize(serializer);
}

InstanceID ReferenceCollectorFunctor::Remap(InstanceID id, uint32_t metaFlags)
{
    if ((metaFlags & kFieldFollowReference) == 0 || id == 0)
        return id;
    Object* object = ResolveForCollection(id);
    if (object == nullptr)
        return id;
    Visit(*object);
    return id;
}

void CollectReferencedObjectIDs(Object& root, InstanceIDSet& ids)
{
    if (root.GetInstanceID() == 0)
        return;
    Object* object = ResolveForCollection(root.GetInstanceID());
    if (object == nullptr)
        return;
    ReferenceCollectorFunctor collector(ids);
    collector.Visit(*object);
}

void CollectReferencedObjects(Object& root, dynamic_array<Object*>& out)
{
    InstanceIDSet ids;
    CollectReferencedObjectIDs(root, ids);
    out.reserve(out.size() + static_cast<uint32_t>(ids.size()));
    for (InstanceID id : ids)
    {
        if (Object* object = ResolveForCollection(id))
            out.push_back(object);
    }
}
