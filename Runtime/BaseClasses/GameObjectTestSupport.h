// Test support for GameObjects, components and behaviours: brings the object model up with the GameObject,
// Transform and Behaviour classes and their class callbacks, a component and a behaviour that record what
// happens to them, stand-ins for module component classes with a test requirement list, and builders of
// GameObjects and hierarchies that are destroyed after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/SpriteRenderer/SpriteRenderer.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"

// Events as "<GameObject name>:<event>", e.g. "A:Awake8", "B:Deactivate0", "B:Update".
inline std::vector<std::string>& GameObjectEventLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

inline void LogGameObjectEvent(const Component& component, const std::string& event)
{
    GameObjectEventLog().push_back(std::string(component.GetName()) + ":" + event);
}

class RecordingComponent : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(RecordingComponent, Component)
    RecordingComponent(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<RecordingComponent>("RecordingComponent", 920001, "Tests", false));
    }
    void AwakeFromLoad(int mode) override { LogGameObjectEvent(*this, "Awake" + std::to_string(mode)); }
    void Deactivate(int operation) override
    {
        LogGameObjectEvent(*this, "Deactivate" + std::to_string(operation));
        if (onDeactivate)
            onDeactivate(*this);
    }
    void PrepareForDestroy() override { LogGameObjectEvent(*this, "Prepare"); }
    std::function<void(RecordingComponent&)> onDeactivate;
};

class TestBehaviour : public Behaviour
{
    TOLVO_DECLARE_OBJECT_CLASS_INLINE(TestBehaviour, Behaviour)
    TestBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_UpdateNode(this) {}
    static void Register()
    {
        RegisterType(MakeTypeRegistrationInfo<TestBehaviour>("TestBehaviour", 920002, "Tests", false));
    }
    void Update() override
    {
        LogGameObjectEvent(*this, "Update");
        ++updateCount;
        if (onUpdate)
            onUpdate(*this);
    }
    // Logged too when a test adds the behaviour to the fixed-step or late managers itself.
    void FixedUpdate() override { LogGameObjectEvent(*this, "FixedUpdate"); }
    void LateUpdate() override { LogGameObjectEvent(*this, "LateUpdate"); }
    void AddToManager() override
    {
        ++addCalls;
        GetUpdateBehaviourManager().AddBehaviour(m_UpdateNode, executionOrder);
    }
    void RemoveFromManager() override
    {
        ++removeCalls;
        GetUpdateBehaviourManager().RemoveBehaviour(m_UpdateNode);
    }
    int32_t executionOrder = 0;
    int updateCount = 0;
    int addCalls = 0;
    int removeCalls = 0;
    std::function<void(TestBehaviour&)> onUpdate;
    BehaviourListNode m_UpdateNode;
};

// Stand-ins for module classes, registered under the names the rule tables use.
#define TOLVO_TEST_COMPONENT_CLASS(klass, base, classID, abstract)                                                \
    class klass : public base                                                                                    \
    {                                                                                                            \
        TOLVO_DECLARE_OBJECT_CLASS_INLINE(klass, base)                                                           \
        klass(MemoryLabel label, ObjectCreationMode mode) : base(label, mode) {}                                 \
        static void Register() { RegisterType(MakeTypeRegistrationInfo<klass>(#klass, classID, "Tests", abstract)); } \
    };
TOLVO_TEST_COMPONENT_CLASS(Rigidbody, Component, 920101, false)
TOLVO_TEST_COMPONENT_CLASS(Joint, Component, 920102, true)
TOLVO_TEST_COMPONENT_CLASS(HingeJoint, Joint, 920103, false)
TOLVO_TEST_COMPONENT_CLASS(Collider, Component, 920107, true)
TOLVO_TEST_COMPONENT_CLASS(BoxCollider, Collider, 920108, false)
TOLVO_TEST_COMPONENT_CLASS(AudioBehaviour, Component, 920109, true)
TOLVO_TEST_COMPONENT_CLASS(AudioListener, AudioBehaviour, 920110, false)
TOLVO_TEST_COMPONENT_CLASS(AudioSource, AudioBehaviour, 920111, false)
TOLVO_TEST_COMPONENT_CLASS(AudioLowPassFilter, Component, 920112, false)
TOLVO_TEST_COMPONENT_CLASS(SubTransform, Transform, 920113, false)
#undef TOLVO_TEST_COMPONENT_CLASS

inline void EnsureGameObjectTestEnvironment()
{
    static TestClassRegistration s_Classes([] {
        RecordingComponent::Register();
        TestBehaviour::Register();
        Rigidbody::Register();
        Joint::Register();
        HingeJoint::Register();
        Collider::Register();
        BoxCollider::Register();
        AudioBehaviour::Register();
        AudioListener::Register();
        AudioSource::Register();
        AudioLowPassFilter::Register();
        SubTransform::Register();
    });
    static const bool s_Ready = [] {
        static ModuleRequirement s_Requirements[] = {
            {Joint::GetClassType(), Rigidbody::GetClassType()},
            {Rigidbody::GetClassType(), Transform::GetClassType()},
            {MeshRenderer::GetClassType(), Transform::GetClassType()},
            {AudioLowPassFilter::GetClassType(), AudioBehaviour::GetClassType()},
        };
        static ModuleDescriptor s_Module = {s_Requirements, 4, "GameObjectTests", true};
        ModuleRegistry::Get().AddModule(s_Module, nullptr, nullptr, nullptr);
        EnsureObjectModelForTests();
        GameObject::InitializeClass();
        Behaviour::InitializeClass();
        Transform::InitializeClass();
        return true;
    }();
    (void)s_Ready;
}

class GameObjectTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureGameObjectTestEnvironment(); }
    void SetUp() override { GameObjectEventLog().clear(); }
    void TearDown() override
    {
        for (InstanceID id : m_Created)
        {
            Object* object = FindInstanceIDInObjectMap(id);
            if (object == nullptr)
                continue;
            GameObject* go = static_cast<GameObject*>(object);
            Transform* t = go->QueryTransform();
            if (t != nullptr && t->GetParent() != nullptr)
                continue; // destroyed with its root
            DestroyObjectImmediate(go);
        }
        m_Created.clear();
        GetUpdateBehaviourManager().IntegrateLists();
    }

    // An active GameObject with a Transform, optionally under a parent.
    GameObject& Make(const char* name, GameObject* parent = nullptr)
    {
        GameObject* go = CreateGameObject(CoreString(name), "Transform", nullptr);
        m_Created.push_back(go->GetInstanceID());
        if (parent != nullptr)
            go->QueryTransform()->SetParent(parent->QueryTransform(), kLocalPositionStays);
        return *go;
    }
    // A GameObject without components, not active, as a loader leaves it.
    GameObject& MakeBare(const char* name)
    {
        GameObject* go = static_cast<GameObject*>(ProduceObject(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
        go->Reset();
        go->SetName(name);
        m_Created.push_back(go->GetInstanceID());
        return *go;
    }
    template <class T>
    T& Add(GameObject& go)
    {
        Component* component = AddComponentWithType(go, T::GetClassType(), nullptr, nullptr);
        EXPECT_NE(component, nullptr);
        return *static_cast<T*>(component);
    }
    template <class T>
    T* Produce()
    {
        return static_cast<T*>(ProduceObject(T::GetClassType(), T::GetClassType(), 0, kMemBaseObject,
                                             kCreateObjectDefault));
    }
    static std::vector<std::string> Messages(LogTestCapture& capture) { return capture.Messages(); }

    std::vector<InstanceID> m_Created;
};
