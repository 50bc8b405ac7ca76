// Scene root lists and the scene manager's loading stack.
#include "Runtime/Loading/LoadedScene.h"

#include "Runtime/Transform/Transform.h"

LoadedScene::LoadedScene()
{
    m_Roots.prev = &m_Roots;
    m_Roots.next = &m_Roots;
}

LoadedScene::~LoadedScene()
{
    // Roots outliving their scene must not point at it.
    while (m_Roots.next != &m_Roots)
        RemoveRootTransform(m_Roots.next->owner);
}

void LoadedScene::AddRootTransform(Transform* transform)
{
    SceneRootNode& node = transform->GetSceneRootNode();
    if (!node.IsLinked())
    {
        node.owner = transform;
        node.prev = m_Roots.prev;
        node.next = &m_Roots;
        m_Roots.prev->next = &node;
        m_Roots.prev = &node;
        ++m_RootCount;
    }
    transform->SetSceneInternal(this);
    if (m_RootChanged != nullptr)
        m_RootChanged(*this, *transform, m_RootChangedUserData);
}

void LoadedScene::RemoveRootTransform(Transform* transform)
{
    SceneRootNode& node = transform->GetSceneRootNode();
    if (node.IsLinked())
    {
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = nullptr;
        node.next = nullptr;
        LoadedScene* owner = transform->GetSceneInternal();
        if (owner != nullptr)
            --owner->m_RootCount;
    }
    transform->SetSceneInternal(nullptr);
}

Transform* LoadedScene::GetRootAt(int index) const
{
    const SceneRootNode* node = m_Roots.next;
    for (int i = 0; node != &m_Roots; ++i, node = node->next)
    {
        if (i == index)
            return node->owner;
    }
    return nullptr;
}

SceneManager& GetSceneManager()
{
    static SceneManager s_Manager;
    return s_Manager;
}
