// `LoadSceneOperation`: loads one scene on the loading thread (its preload list, the rest of its shared
// assets, then the level file's objects) and activates it on the main thread: single loads first unload every
// other scene, then the scene's objects wake in a fixed order, the scene-loaded callbacks run and scripts hear
// "OnLevelWasLoaded". Activation waits at least one integration step after the loading finished, and for as
// long as scripts hold it back.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Loading/PreloadOperation.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Startup/FixedCallbackArray.h"

struct SceneLoadTimes
{
    int32_t buildIndex = -1;
    float loadingThreadMs = 0.0f;
    float integrationMs = 0.0f;
    float timeSlicedMs = 0.0f;
    float totalMs = 0.0f;
};

// Listeners of each scene load's timings, with the scene's name.
typedef FixedCallbackArray<const SceneLoadTimes&, const CoreString&> SceneLoadTimingCallbacks;
SceneLoadTimingCallbacks& GetSceneLoadTimingCallbacks();

class LoadSceneOperation : public PreloadOperation
{
public:
    LoadSceneOperation(MemoryLabel label, LoadedScene* scene, const CoreString& levelPath, SceneLoadMode mode,
                       bool mustComplete);
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() const override { return m_AllowActivation.load(std::memory_order_relaxed); }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation.store(allow, std::memory_order_relaxed); }
    void ReportTimes(float loadingThreadMs, float integrationMs, float timeSlicedMs, float totalMs) override;
    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() const override { return m_MustComplete; }
    bool IsSafeToIntegrateNested() const override { return false; }

    LoadedScene* GetScene() const { return m_Scene; }
    SceneLoadMode GetMode() const { return m_Mode; }

private:
    void AwakeSceneObjects();
    void ActivateAdditive();
    void ActivateSingle();
    void ActivateFirstScene();

    LoadedScene* m_Scene;
    CoreString m_LevelPath;
    AwakeQueue m_AwakeQueue;
    SceneLoadMode m_Mode;
    std::atomic<bool> m_AllowActivation{true};
    bool m_ActivationDelay = false;
    bool m_MustComplete;
};
