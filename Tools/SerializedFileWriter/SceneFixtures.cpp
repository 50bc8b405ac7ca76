// Level files for scene-loading tests and sample games.
#include "Tools/SerializedFileWriter/SceneFixtures.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Transform/Transform.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"

void CollectSceneFileObjects(GameObject& root, std::vector<Object*>& out)
{
    out.push_back(&root);
    for (int i = 0; i < root.GetComponentCount(); ++i)
        out.push_back(root.GetComponentPtrAtIndex(i));
    if (Transform* transform = root.QueryTransform())
    {
        for (int i = 0; i < transform->GetChildCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectSceneFileObjects(*child, out);
        }
    }
}

bool WriteLevelFile(const CoreString& path, const std::vector<GameObject*>& roots, const std::vector<Object*>& others,
                    int64_t firstLocalIdentifier, int64_t step)
{
    std::vector<Object*> objects;
    for (GameObject* root : roots)
        CollectSceneFileObjects(*root, objects);
    objects.insert(objects.end(), others.begin(), others.end());
    std::vector<std::pair<int64_t, Object*>> placed;
    int64_t localIdentifier = firstLocalIdentifier;
    for (Object* object : objects)
    {
        placed.emplace_back(localIdentifier, object);
        localIdentifier += step;
    }
    return WriteObjectsFile(path, placed);
}
