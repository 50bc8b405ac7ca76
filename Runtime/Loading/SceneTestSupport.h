// Test support for scene tests: the names of a scene's roots, oldest first, and a root found by name.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Loading/LoadedScene.h"
#include "Runtime/Transform/Transform.h"

inline std::vector<std::string> SceneRootNames(const LoadedScene& scene)
{
    std::vector<std::string> names;
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene.GetRoots(roots);
    for (Transform* root : roots)
        names.push_back(root->GetGameObjectPtr()->GetName());
    return names;
}

inline GameObject* FindSceneRoot(const LoadedScene& scene, const std::string& name)
{
    dynamic_array<Transform*> roots(kMemTempAlloc);
    scene.GetRoots(roots);
    for (Transform* root : roots)
    {
        if (name == root->GetGameObjectPtr()->GetName())
            return root->GetGameObjectPtr();
    }
    return nullptr;
}

// Makes the GameObject's transform a root of the scene (leaving the scene it was a root of).
inline GameObject& MoveRootToScene(GameObject& go, LoadedScene* scene)
{
    Transform* t = go.QueryTransform();
    if (LoadedScene* current = t->GetSceneInternal())
        current->RemoveRootTransform(t);
    scene->AddRootTransform(t);
    return go;
}
