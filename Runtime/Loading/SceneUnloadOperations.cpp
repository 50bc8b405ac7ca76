// Scene unloads and unused-asset passes queued behind the loads before them.
#include "Runtime/Loading/SceneUnloadOperations.h"

#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Serialize/SerializedObjectManager.h"

void UnloadSceneOperation::IntegrateMainThread()
{
    SceneManager& scenes = GetSceneManager();
    // The scene may have gone meanwhile (a single load removed it): then there is nothing to do.
    if (LoadedScene* scene = scenes.GetSceneByHandle(m_SceneHandle))
    {
        if (scene != &scenes.GetDontDestroyOnLoadScene())
        {
            scenes.UnloadSceneInternal(scene);
            scenes.RemoveScene(scene);
        }
    }
    m_SceneHandle = 0;
    SetProgress(1.0f);
}

void UnloadUnusedAssetsOperation::Perform()
{
    GetSerializedObjectManager().UnloadUnusedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssets(m_IncludeManagedReferences);
    SetProgress(1.0f);
}

UnloadUnusedAssetsOperation* QueueUnloadUnusedAssets(bool includeManagedReferences)
{
    UnloadUnusedAssetsOperation* operation =
        CreateAsyncOperation<UnloadUnusedAssetsOperation>(kMemDefault, includeManagedReferences);
    GetBackgroundLoadManager().QueueOperation(operation);
    return operation;
}
