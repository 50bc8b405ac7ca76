// Test support for scene tests: the names of a scene's roots, oldest first, a root found by name, a root moved into
// a scene, and a build list of fixed paths standing in for the build settings.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Loading/LoadedScene.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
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

// The paths of the stand-in build list, and its installation into the scene manager's services: a scene is
// found by its exact path or by its last component without the extension.
inline std::vector<std::string>& TestBuildScenePaths()
{
    static std::vector<std::string> s_Paths;
    return s_Paths;
}

inline void InstallTestBuildScenes(std::vector<std::string> paths)
{
    TestBuildScenePaths() = std::move(paths);
    SceneManagerServices& services = GetSceneManagerServices();
    services.getBuildSceneCount = [] { return static_cast<int32_t>(TestBuildScenePaths().size()); };
    services.getBuildScenePath = [](int32_t index) { return CoreString(TestBuildScenePaths()[index].c_str()); };
    services.findBuildSceneIndex = [](const CoreString& name) -> int32_t {
        const std::vector<std::string>& paths = TestBuildScenePaths();
        for (size_t i = 0; i < paths.size(); ++i)
        {
            const CoreString path(paths[i].c_str());
            if (path == name || GetLastPathNameComponent(path) == name + ".tolvo")
                return static_cast<int32_t>(i);
        }
        return -1;
    };
}
