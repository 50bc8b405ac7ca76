// Test support for script components with the running runtime: script behaviours of the test assembly's
// classes on real GameObjects, the time and delayed-call managers in their slots, a frame driver that advances
// time by hand and runs the player loop's script passes in their order, the scripts' message log, and a native
// hook the scripts call (to destroy, disable or stop things from inside a message).
#pragma once

#include <functional>
#include <string>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Player/PlayerLoopCoreCallbacks.h"

inline TestClassRegistration s_ScriptComponentTestClasses([] {
    if (!MonoBehaviour::GetClassType()->IsRegistered())
        MonoBehaviour::RegisterClass("Core");
    if (!MonoScript::GetClassType()->IsRegistered())
        MonoScript::RegisterClass("Core");
});

inline std::function<void(const std::string&)>& ScriptNativeHook()
{
    static std::function<void(const std::string&)> s_Hook;
    return s_Hook;
}

inline void RunScriptNativeHook(ManagedString what)
{
    if (ScriptNativeHook())
        ScriptNativeHook()(ManagedStringToUtf8(what).c_str());
}

class ScriptBehaviourTest : public GameObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        GameObjectTest::SetUpTestSuite();
        ASSERT_TRUE(StartMonoRuntimeForTests());
        static const bool s_Once = [] {
            MonoBehaviour::InitializeClass();
            GetMessageDispatchTable().CheckParameterTypes();
            RegisterInternalCall("TolvoTests.NativeHook::Run", reinterpret_cast<const void*>(&RunScriptNativeHook));
            return true;
        }();
        (void)s_Once;
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        m_Time = Produce<TimeManager>();
        SetGameManagerByIndex(kTimeManagerSlot, m_Time);
        m_Calls = Produce<DelayedCallManager>();
        SetGameManagerByIndex(kDelayedCallManagerSlot, m_Calls);
        m_Time->SetFrameTime(m_Now);
        m_Time->SetFixedTime(m_Now);
        m_Time->SetFrameCount(m_Frame);
        TakeLog();
        ScriptNativeHook() = nullptr;
    }
    void TearDown() override
    {
        ScriptNativeHook() = nullptr;
        GameObjectTest::TearDown();
        for (InstanceID id : m_Assets)
            if (Object* object = FindInstanceIDInObjectMap(id))
                DestroyObjectImmediate(object);
        m_Calls->ClearAll();
        DrainQueuedCoroutineReleases();
        SetGameManagerByIndex(kDelayedCallManagerSlot, nullptr);
        SetGameManagerByIndex(kTimeManagerSlot, nullptr);
        DeleteObject(m_Calls);
        DeleteObject(m_Time);
    }

    static ManagedClass* ScriptClass(const char* name)
    {
        return FindManagedClass(kRuntimeTestsAssembly, kRuntimeTestsNamespace, name);
    }
    // A script behaviour bound to the class, then put on go as a loader does (enabled or not).
    MonoBehaviour& Attach(GameObject& go, const char* className, bool enabled = true)
    {
        MonoBehaviour* behaviour = Produce<MonoBehaviour>();
        behaviour->SetEnabled(enabled);
        behaviour->AssignScriptByClass(ScriptClass(className));
        go.AppendComponent(behaviour);
        return *behaviour;
    }
    // A scriptable object of the class, awakened as a loaded asset.
    MonoBehaviour& MakeAsset(const char* className)
    {
        MonoBehaviour* asset = Produce<MonoBehaviour>();
        asset->AssignScriptByClass(ScriptClass(className));
        asset->AwakeFromLoad(kAwakeFromLoadSceneLoaded);
        m_Assets.push_back(asset->GetInstanceID());
        return *asset;
    }
    // The scripts' messages since the last call, separated by spaces.
    static std::string TakeLog()
    {
        ManagedInvocation take(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace,
                                                           "BehaviourLog", "Take"));
        return take.InvokeString().c_str();
    }
    // The message in which HookScript calls the native hook ("" for none).
    static void SetFieldOfHookScript(const char* message)
    {
        ManagedInvocation set(FindManagedMethodInAssembly(kRuntimeTestsAssembly, kRuntimeTestsNamespace, "HookScript",
                                                          "SetHookIn"));
        set.Arguments().AddCString(message);
        set.InvokeVoid();
    }
    // Calls a method of the behaviour's script by name (no arguments) and returns its result.
    static ManagedObject* CallScript(MonoBehaviour& behaviour, const char* method, const char* argument = nullptr)
    {
        ManagedInvocation invocation(behaviour.GetInstance(),
                                     FindManagedMethodInClass(behaviour.GetClass(), method));
        if (argument != nullptr)
            invocation.Arguments().AddCString(argument);
        return invocation.InvokeObject();
    }

    // One frame at time + dt: the start-up pass, a fixed step when asked, Update with its delayed pass,
    // LateUpdate and the pass after it, and the end-of-frame pass.
    void Frame(double dt = 0.02, bool fixedStep = true)
    {
        m_Now += dt;
        m_Time->SetFrameTime(m_Now);
        m_Time->SetFixedTime(m_Now);
        m_Time->SetFrameCount(++m_Frame);
        PlayerLoop_EarlyUpdate_ScriptRunDelayedStartupFrame();
        if (fixedStep)
        {
            GetFixedUpdateBehaviourManager().Update();
            m_Calls->Update(kDelayedCallFixedStepMask);
        }
        PlayerLoop_Update_ScriptRunBehaviourUpdate();
        PlayerLoop_Update_ScriptRunDelayedDynamicFrameRate();
        PlayerLoop_PreLateUpdate_ScriptRunBehaviourLateUpdate();
        PlayerLoop_PostLateUpdate_ScriptRunDelayedDynamicFrameRate();
        m_Calls->Update(kDelayedCallEndOfFrameMask);
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    std::vector<InstanceID> m_Assets;
    double m_Now = 1.0;
    int m_Frame = 1;
};
