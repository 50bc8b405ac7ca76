// Test support for rect transforms: the transform test environment plus the RectTransform class initialised and
// the dimension messages recorded, and a builder of rect transforms on GameObjects.
#pragma once

#include "Runtime/Graphics/SpriteLayoutInterface.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/TransformTestSupport.h"

inline void EnsureRectTransformTestEnvironment()
{
    EnsureTransformTestEnvironment();
    static const bool s_Ready = [] {
        RectTransform::InitializeClass();
        MessageDispatchTable& table = GetMessageDispatchTable();
        const Type* listener = TransformMessageListener::GetClassType();
        table.RegisterHandler(listener, kOnRectTransformDimensionsChange, &TransformMessageListener::Record, nullptr);
        table.RegisterHandler(listener, kOnRectTransformRemoved, &TransformMessageListener::Record, nullptr);
        table.CheckParameterTypes();
        return true;
    }();
    (void)s_Ready;
}

class RectTransformTest : public TransformTest
{
protected:
    static void SetUpTestSuite()
    {
        TransformTest::SetUpTestSuite();
        EnsureRectTransformTestEnvironment();
    }

    // A GameObject named name with a RectTransform (and a message listener), awoken as a root, then attached to
    // parent (keeping its local values) when one is given.
    RectTransform* MakeRect(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = static_cast<GameObject*>(ProduceObject(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        RectTransform* t = static_cast<RectTransform*>(ProduceObject(
            RectTransform::GetClassType(), RectTransform::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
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
};
