// Test support for the transform area: brings up the object model with Component, GameObject and Transform, a
// job system for the suite, a listener component that records the transform messages, and builders of small
// transform trees that are torn down after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

// Every transform message a listener receives, as "<GameObject name>:<message name>".
inline std::vector<std::string>& TransformMessageLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

class TransformMessageListener : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(TransformMessageListener, Component)
    TransformMessageListener(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<TransformMessageListener>("TransformMessageListener", 910101, "Tests",
                                                                         false));
    }
    static void Record(Object* receiver, int32_t messageID, MessageData&)
    {
        TransformMessageLog().push_back(std::string(static_cast<Component*>(receiver)->GetName()) + ":" +
                                        GetMessageDescriptorByID(messageID).m_Name);
    }
};

inline void EnsureTransformTestEnvironment()
{
    static TestClassRegistration s_Classes([] {
        if (!Component::GetClassType()->IsRegistered())
            Component::RegisterClass("Core");
        if (!GameObject::GetClassType()->IsRegistered())
            GameObject::RegisterClass("Core");
        if (!Transform::GetClassType()->IsRegistered())
            Transform::RegisterClass("Core");
        TransformMessageListener::Register();
    });
    static const bool s_Ready = [] {
        EnsureObjectModelForTests();
        Transform::InitializeClass();
        MessageDispatchTable& table = GetMessageDispatchTable();
        const Type* listener = TransformMessageListener::GetClassType();
        table.RegisterHandler(listener, kOnBeforeTransformParentChanged, &TransformMessageListener::Record, nullptr);
        table.RegisterHandler(listener, kOnTransformParentChanged, &TransformMessageListener::Record, nullptr);
        table.RegisterHandler(listener, kOnTransformChildrenChanged, &TransformMessageListener::Record, nullptr);
        table.CheckParameterTypes();
        return true;
    }();
    (void)s_Ready;
}

class TransformTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureTransformTestEnvironment();
        CreateJobSystem(3);
    }
    static void TearDownTestSuite()
    {
        ShutdownJobWorkers();
        DestroyJobSystem();
    }
    void SetUp() override { TransformMessageLog().clear(); }
    void TearDown() override
    {
        for (Transform* t : m_Transforms)
        {
            if (!m_Destroyed(t) && t->GetParent() == nullptr)
                DestroyTree(t);
        }
        TransformMessageLog().clear();
        // Every storage belongs to a tree that is gone now.
        EXPECT_EQ(GetLiveTransformHierarchyCount(), 0);
    }

    // A GameObject named name with a Transform (and a message listener), awoken as a root, then attached to
    // parent (keeping its local values) when one is given.
    Transform* Make(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = static_cast<GameObject*>(
            ProduceObject(GameObject::GetClassType(), GameObject::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        Transform* t = static_cast<Transform*>(
            ProduceObject(Transform::GetClassType(), Transform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
        t->Reset();
        go->AppendComponent(t);
        Component* listener = static_cast<Component*>(ProduceObject(TransformMessageListener::GetClassType(),
                                                                    TransformMessageListener::GetClassType(), 0,
                                                                    kMemBaseObject, kCreateObjectDefault));
        go->AppendComponent(listener);
        m_Transforms.push_back(t);
        if (parent != nullptr)
            t->SetParent(parent, kLocalPositionStays);
        return t;
    }

    // Removal for destruction, clean-up and deletion of a whole subtree (components and GameObjects).
    void DestroyTree(Transform* t)
    {
        t->GetGameObjectPtr()->PrepareForDestroy();
        t->RemoveFromParentForDestroy();
        DestroyObjects(t);
    }

    static void ClearLog() { TransformMessageLog().clear(); }
    static const std::vector<std::string>& Log() { return TransformMessageLog(); }

    std::vector<Transform*> m_Transforms;

private:
    bool m_Destroyed(Transform* t) const
    {
        for (Transform* d : m_DestroyedList)
            if (d == t)
                return true;
        return false;
    }
    void DestroyObjects(Transform* t)
    {
        for (int i = t->GetChildCount() - 1; i >= 0; --i)
            DestroyObjects(&t->GetChild(i));
        t->CleanupBeforeDestroy();
        GameObject* go = t->GetGameObjectPtr();
        for (int i = go->GetComponentCount() - 1; i >= 0; --i)
            DeleteObject(go->GetComponentPtrAtIndex(i));
        DeleteObject(go);
        m_DestroyedList.push_back(t);
    }
    std::vector<Transform*> m_DestroyedList;
};

// A storage whose first parents.size() slots are used in depth-first order with the given parent slots.
inline TransformHierarchy* MakeRawStorage(const std::vector<int32_t>& parents, int32_t capacity)
{
    TransformHierarchy* h = CreateTransformHierarchy(capacity, kMemTransform);
    const int32_t n = static_cast<int32_t>(parents.size());
    h->TakeFreeRun(n - 1);
    for (int32_t i = 0; i < n; ++i)
    {
        const float p[4] = {0, 0, 0, 0};
        const float s[4] = {1, 1, 1, 0};
        h->SetLocalTRS(i, p, Quaternionf(0, 0, 0, 1), s);
        h->parentIndices[i] = parents[static_cast<size_t>(i)];
        h->deepChildCount[i] = 1;
        h->transforms[i] = nullptr;
        h->slotIds[i] = -1;
        h->systemChanged[i] = 0;
        h->systemInterested[i] = 0;
        h->hierarchySystemInterested[i] = 0;
    }
    for (int32_t i = n - 1; i > 0; --i)
        h->deepChildCount[parents[static_cast<size_t>(i)]] += h->deepChildCount[i];
    return h;
}

inline ::testing::AssertionResult VectorNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult RotationNear(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-5f)
{
    const bool same = std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
                      std::fabs(a.z - b.z) <= tolerance && std::fabs(a.w - b.w) <= tolerance;
    const bool negated = std::fabs(a.x + b.x) <= tolerance && std::fabs(a.y + b.y) <= tolerance &&
                         std::fabs(a.z + b.z) <= tolerance && std::fabs(a.w + b.w) <= tolerance;
    if (same || negated)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}
