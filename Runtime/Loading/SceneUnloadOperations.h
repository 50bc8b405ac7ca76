// Two operations that ride the background load queue so they happen in order with the loads before them:
// `UnloadSceneOperation` unloads one scene (found again by handle), `UnloadUnusedAssetsOperation` closes the
// serialized files nothing needs on the loading thread and unloads unreferenced assets on the main thread.
#pragma once

#include "Runtime/Loading/LoadOperation.h"

class UnloadSceneOperation : public LoadOperation
{
public:
    UnloadSceneOperation(MemoryLabel label, int32_t sceneHandle) : LoadOperation(label), m_SceneHandle(sceneHandle) {}

    void Perform() override {}
    void IntegrateMainThread() override;
    int32_t GetSceneHandle() const { return m_SceneHandle; }

private:
    int32_t m_SceneHandle;
};

class UnloadUnusedAssetsOperation : public LoadOperation
{
public:
    UnloadUnusedAssetsOperation(MemoryLabel label, bool includeManagedReferences)
        : LoadOperation(label), m_IncludeManagedReferences(includeManagedReferences)
    {
    }

    void Perform() override;
    void IntegrateMainThread() override;
    bool MayLoadingThreadContinue() const override { return false; }

private:
    bool m_IncludeManagedReferences;
};

// Creates and queues an unused-asset pass; the caller holds one reference.
UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(bool includeManagedReferences);
