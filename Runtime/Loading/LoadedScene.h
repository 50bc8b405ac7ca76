// `LoadedScene`: a scene's list of root transforms (the transforms without parent that belong to it), and the
// `SceneManager`'s stack of scenes being loaded and its active scene. Only the root bookkeeping the transform
// hierarchy relies on is here; loading scenes builds on it.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"

class Transform;
class LoadedScene;

// Links a root transform into its scene's root list; owner is the transform itself. Unlinked: both null.
struct SceneRootNode
{
    SceneRootNode* prev = nullptr;
    SceneRootNode* next = nullptr;
    Transform* owner = nullptr;

    bool IsLinked() const { return next != nullptr; }
};

class LoadedScene
{
public:
    typedef void (*RootChangedCallback)(LoadedScene& scene, Transform& root, void* userData);

    LoadedScene();
    ~LoadedScene();
    LoadedScene(const LoadedScene&) = delete;
    LoadedScene& operator=(const LoadedScene&) = delete;

    // Links the transform's root node unless already linked, sets its scene and runs the root-changed
    // callbacks.
    void AddRootTransform(Transform* transform);
    // Unlinks the transform's root node (nothing when unlinked) and clears its scene.
    void RemoveRootTransform(Transform* transform);

    int GetRootCount() const { return m_RootCount; }
    // Roots in the order they were linked; null past the end.
    Transform* GetRootAt(int index) const;
    void SetRootChangedCallback(RootChangedCallback callback, void* userData)
    {
        m_RootChanged = callback;
        m_RootChangedUserData = userData;
    }

private:
    SceneRootNode m_Roots; // circular list head
    int m_RootCount = 0;
    RootChangedCallback m_RootChanged = nullptr;
    void* m_RootChangedUserData = nullptr;
};

class SceneManager
{
public:
    // Scenes being loaded; the top entry receives new roots (it may be null).
    void PushLoadingScene(LoadedScene* scene) { m_LoadingScenes.push_back(scene); }
    void PopLoadingScene() { if (!m_LoadingScenes.empty()) m_LoadingScenes.pop_back(); }
    LoadedScene* GetLoadingSceneTop() const { return m_LoadingScenes.empty() ? nullptr : m_LoadingScenes.back(); }
    bool HasLoadingScenes() const { return !m_LoadingScenes.empty(); }
    // The explicitly active scene, else the last loaded one, else null.
    LoadedScene* GetActiveScene() const { return m_ActiveScene != nullptr ? m_ActiveScene : m_LastLoaded; }
    void SetActiveScene(LoadedScene* scene) { m_ActiveScene = scene; }
    void SetLastLoadedScene(LoadedScene* scene) { m_LastLoaded = scene; }

private:
    dynamic_array<LoadedScene*> m_LoadingScenes{kMemSceneManager};
    LoadedScene* m_ActiveScene = nullptr;
    LoadedScene* m_LastLoaded = nullptr;
};

SceneManager& GetSceneManager();
