// Asset keep-alive handles and their per-id counts.
#include "Runtime/Loading/AssetReference.h"

#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
typedef HashMap<int32_t, int32_t> CountMap;
CountMap* g_Counts = nullptr;

void InitializeCallback(void*)
{
    AssetReferenceStorage::Initialize();
}
void CleanupCallback(void*)
{
    AssetReferenceStorage::Cleanup();
}
RegisterRuntimeInitializeAndCleanup s_Registration(&InitializeCallback, &CleanupCallback);
} // namespace

void AssetReferenceStorage::Initialize()
{
    if (g_Counts != nullptr)
        return;
    g_Counts = TOLVO_NEW(CountMap, kMemAssetReference)(kMemAssetReference);
    GetEngineCallbacks().unusedAssetsUnload.Register(&AssetReferenceStorage::MarkRoots, g_Counts);
}

void AssetReferenceStorage::Cleanup()
{
    if (g_Counts == nullptr)
        return;
    GetEngineCallbacks().unusedAssetsUnload.Unregister(&AssetReferenceStorage::MarkRoots, g_Counts);
    TOLVO_DELETE(g_Counts, kMemAssetReference);
    g_Counts = nullptr;
}

void AssetReferenceStorage::MarkRoots(const void* map, UnloadMarkingState& state)
{
    for (auto& entry : *static_cast<CountMap*>(const_cast<void*>(map)))
        MarkInstanceIDReachable(entry.first, state);
}

void AssetReferenceStorage::Add(InstanceID id)
{
    // Handles made before the runtime initialisation (tests, static objects) still count.
    Initialize();
    auto inserted = g_Counts->insert(id);
    inserted.first->second = inserted.second ? 1 : inserted.first->second + 1;
}

void AssetReferenceStorage::Remove(InstanceID id)
{
    if (g_Counts == nullptr)
        return;
    auto found = g_Counts->find(id);
    if (found == g_Counts->end())
        return;
    if (--found->second <= 0)
        g_Counts->erase(found);
}

int32_t AssetReferenceStorage::GetCount(InstanceID id)
{
    if (g_Counts == nullptr)
        return 0;
    auto found = g_Counts->find(id);
    return found != g_Counts->end() ? found->second : 0;
}

AssetReference::AssetReference(InstanceID id) : m_InstanceID(id)
{
    if (m_InstanceID != 0)
        AssetReferenceStorage::Add(m_InstanceID);
}

AssetReference::AssetReference(const AssetReference& other) : m_InstanceID(other.m_InstanceID)
{
    if (m_InstanceID != 0)
        AssetReferenceStorage::Add(m_InstanceID);
}

AssetReference& AssetReference::operator=(const AssetReference& other)
{
    if (this == &other || m_InstanceID == other.m_InstanceID)
        return *this;
    if (m_InstanceID != 0)
        AssetReferenceStorage::Remove(m_InstanceID);
    m_InstanceID = other.m_InstanceID;
    if (m_InstanceID != 0)
        AssetReferenceStorage::Add(m_InstanceID);
    return *this;
}

AssetReference::~AssetReference()
{
    if (m_InstanceID != 0)
        AssetReferenceStorage::Remove(m_InstanceID);
}
