// Test support: GameObject tests with the running runtime, and script components of the test assembly's
// classes attached as loading attaches them.
#pragma once

#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"

inline TestClassRegistration s_ScriptGameObjectTestRegistration([] {
    if (!MonoBehaviour::GetClassType()->IsRegistered())
        MonoBehaviour::RegisterClass("Core");
});

class ScriptGameObjectTest : public GameObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        GameObjectTest::SetUpTestSuite();
        ASSERT_TRUE(StartMonoRuntimeForTests());
        GetMonoManager().RebuildNativeTypeTables();
    }
    // A script component of the test assembly's class; returns the behaviour.
    MonoBehaviour& AddScriptComponent(GameObject& go, const char* className)
    {
        ManagedClass* klass = FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, className);
        MonoBehaviour& behaviour = Add<MonoBehaviour>(go);
        MonoBehaviour::AttachScriptOnLoad(&behaviour, klass, CreateManagedObject(klass), nullptr);
        return behaviour;
    }
};
