// A fake scripting runtime for tests: installs a `ScriptingRuntimeServices` table whose classes, methods,
// managed objects, statics, strings and handles live in plain containers, and records every call that reaches
// it. One fake at a time; it uninstalls itself when destroyed.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/UnicodeConversion.h"

// A managed object of the fake heap: the native object it wraps (0 for none) and what it references.
struct FakeManagedObject
{
    int32_t instanceID = 0;
    bool isEngineObject = true; // of the engine's `Object` class (what the liveness walk reports)
    std::vector<FakeManagedObject*> references;
};

class FakeScriptingRuntime
{
public:
    FakeScriptingRuntime()
    {
        Instance() = this;
        m_Services.findTopLevelClass = &FindTopLevelClass;
        m_Services.findMethod = &FindMethod;
        m_Services.invokeStatic = &InvokeStatic;
        m_Services.invokeInstanceMethod = &InvokeInstanceMethod;
        m_Services.getEngineObjectClass = &GetEngineObjectClass;
        m_Services.getManagedObjectInstanceID = &GetManagedObjectInstanceID;
        m_Services.livenessBegin = &LivenessBegin;
        m_Services.livenessFromRoot = &LivenessFromRoot;
        m_Services.livenessFromStatics = &LivenessFromStatics;
        m_Services.livenessEnd = &LivenessEnd;
        m_Services.forEachBehaviourManagedRoot = &ForEachBehaviourManagedRoot;
        m_Services.collectGarbage = &CollectGarbage;
        m_Services.stringLength = &StringLength;
        m_Services.stringChars = &StringChars;
        m_Services.stringToUtf8 = &StringToUtf8;
        m_Services.createString = &CreateString;
        m_Services.acquireStrongHandle = &AcquireStrongHandle;
        m_Services.releaseStrongHandle = &ReleaseStrongHandle;
        m_Services.strongHandleTarget = &StrongHandleTarget;
        m_Services.sceneLoaded = &SceneLoaded;
        m_Services.sceneUnloaded = &SceneUnloaded;
        m_Services.activeSceneChanged = &ActiveSceneChanged;
        SetScriptingRuntimeServices(&m_Services);
    }
    ~FakeScriptingRuntime()
    {
        SetScriptingRuntimeServices(nullptr);
        Instance() = nullptr;
    }
    FakeScriptingRuntime(const FakeScriptingRuntime&) = delete;
    FakeScriptingRuntime& operator=(const FakeScriptingRuntime&) = delete;

    // Declares a static method (and its class); `throws` makes its invocation fail.
    void AddStaticMethod(const std::string& assembly, const std::string& ns, const std::string& klass,
                         const std::string& method, bool throws = false)
    {
        m_Classes[ClassKey(assembly, ns, klass)].insert(method);
        if (throws)
            m_ThrowingMethods.insert(ClassKey(assembly, ns, klass) + "::" + method);
    }

    FakeManagedObject* NewObject(int32_t instanceID = 0, bool isEngineObject = true)
    {
        m_Objects.push_back(std::make_unique<FakeManagedObject>());
        m_Objects.back()->instanceID = instanceID;
        m_Objects.back()->isEngineObject = isEngineObject;
        return m_Objects.back().get();
    }
    static ManagedObject* AsManaged(FakeManagedObject* object) { return reinterpret_cast<ManagedObject*>(object); }
    static FakeManagedObject* AsFake(ManagedObject* object) { return reinterpret_cast<FakeManagedObject*>(object); }

    ScriptingStringPtr NewString(const char* utf8) { return CreateString(utf8); }
    ScriptingStringPtr NewStringUtf16(const std::u16string& units)
    {
        m_Strings.push_back(std::make_unique<std::u16string>(units));
        return reinterpret_cast<ScriptingStringPtr>(m_Strings.back().get());
    }

    // What the runtime holds: objects of static fields and each behaviour's roots.
    std::vector<FakeManagedObject*> m_Statics;
    std::map<const Object*, std::vector<FakeManagedObject*>> m_BehaviourRoots;
    // Instance methods that exist on every object ("OnDisable"); others are missing.
    std::set<std::string> m_InstanceMethods;

    // Records.
    std::vector<std::string> m_Calls; // "Assembly|Namespace|Class::Method" for static invocations
    std::vector<std::pair<FakeManagedObject*, std::string>> m_InstanceCalls;
    std::vector<std::string> m_SceneEvents;
    int m_Collections = 0;
    int m_ClassLookups = 0;
    int m_WalksBegun = 0;
    int m_WalksEnded = 0;
    int m_StringsConverted = 0;
    std::map<ScriptingStrongHandle, FakeManagedObject*> m_Handles;

private:
    struct Walk
    {
        ManagedLivenessReportCallback report = nullptr;
        void* userData = nullptr;
        std::set<FakeManagedObject*> visited;
    };

    static FakeScriptingRuntime*& Instance()
    {
        static FakeScriptingRuntime* instance = nullptr;
        return instance;
    }
    static std::string ClassKey(const std::string& a, const std::string& n, const std::string& c)
    {
        return a + "|" + n + "|" + c;
    }

    static ManagedClass* FindTopLevelClass(const char* assembly, const char* ns, const char* klass)
    {
        FakeScriptingRuntime& self = *Instance();
        ++self.m_ClassLookups;
        auto found = self.m_Classes.find(ClassKey(assembly, ns, klass));
        return found != self.m_Classes.end() ? reinterpret_cast<ManagedClass*>(&*found) : nullptr;
    }
    static ManagedMethod* FindMethod(ManagedClass* klass, const char* name, int32_t)
    {
        FakeScriptingRuntime& self = *Instance();
        auto* entry = reinterpret_cast<std::pair<const std::string, std::set<std::string>>*>(klass);
        if (entry == nullptr || entry->second.count(name) == 0)
            return nullptr;
        self.m_MethodNames.push_back(std::make_unique<std::string>(entry->first + "::" + name));
        return reinterpret_cast<ManagedMethod*>(self.m_MethodNames.back().get());
    }
    static bool InvokeStatic(ManagedMethod* method)
    {
        FakeScriptingRuntime& self = *Instance();
        const std::string& name = *reinterpret_cast<std::string*>(method);
        self.m_Calls.push_back(name);
        return self.m_ThrowingMethods.count(name) == 0;
    }
    static bool InvokeInstanceMethod(ManagedObject* instance, const char* name, int32_t)
    {
        FakeScriptingRuntime& self = *Instance();
        if (instance == nullptr || self.m_InstanceMethods.count(name) == 0)
            return false;
        self.m_InstanceCalls.emplace_back(AsFake(instance), name);
        return true;
    }
    static ManagedClass* GetEngineObjectClass()
    {
        return reinterpret_cast<ManagedClass*>(&Instance()->m_EngineObjectClass);
    }
    static int32_t GetManagedObjectInstanceID(ManagedObject* object)
    {
        return object != nullptr ? AsFake(object)->instanceID : 0;
    }
    static int32_t LivenessBegin(ManagedClass*, int32_t, ManagedLivenessReportCallback report, void* userData,
                                 ManagedLivenessNotifyCallback first, ManagedLivenessNotifyCallback)
    {
        FakeScriptingRuntime& self = *Instance();
        ++self.m_WalksBegun;
        self.m_Walk = std::make_unique<Walk>();
        self.m_Walk->report = report;
        self.m_Walk->userData = userData;
        if (first != nullptr)
            first(userData);
        return 1;
    }
    static void WalkFrom(FakeManagedObject* root)
    {
        Walk& walk = *Instance()->m_Walk;
        std::vector<FakeManagedObject*> stack{root};
        while (!stack.empty())
        {
            FakeManagedObject* object = stack.back();
            stack.pop_back();
            if (object == nullptr || !walk.visited.insert(object).second)
                continue;
            if (object->isEngineObject)
            {
                ManagedObject* reported = AsManaged(object);
                walk.report(&reported, 1, walk.userData);
            }
            for (FakeManagedObject* next : object->references)
                stack.push_back(next);
        }
    }
    static void LivenessFromRoot(ManagedObject* root, int32_t) { WalkFrom(AsFake(root)); }
    static void LivenessFromStatics(int32_t)
    {
        for (FakeManagedObject* object : Instance()->m_Statics)
            WalkFrom(object);
    }
    static void LivenessEnd(int32_t)
    {
        ++Instance()->m_WalksEnded;
        Instance()->m_Walk.reset();
    }
    static void ForEachBehaviourManagedRoot(Object* behaviour, ManagedRootVisitor visit, void* userData)
    {
        auto found = Instance()->m_BehaviourRoots.find(behaviour);
        if (found == Instance()->m_BehaviourRoots.end())
            return;
        for (FakeManagedObject* root : found->second)
            visit(AsManaged(root), userData);
    }
    static void CollectGarbage() { ++Instance()->m_Collections; }

    static const std::u16string* AsU16(ScriptingStringPtr string)
    {
        return reinterpret_cast<const std::u16string*>(string);
    }
    static int32_t StringLength(ScriptingStringPtr string)
    {
        return string != nullptr ? static_cast<int32_t>(AsU16(string)->size()) : 0;
    }
    static const uint16_t* StringChars(ScriptingStringPtr string)
    {
        return string != nullptr ? reinterpret_cast<const uint16_t*>(AsU16(string)->data()) : nullptr;
    }
    static CoreString StringToUtf8(ScriptingStringPtr string)
    {
        ++Instance()->m_StringsConverted;
        CoreString out;
        if (string != nullptr)
            UTF16ToUTF8(StringChars(string), StringLength(string), out);
        return out;
    }
    static ScriptingStringPtr CreateString(const char* utf8)
    {
        dynamic_array<uint16_t> units;
        UTF8ToUTF16(CoreString(utf8), units);
        return Instance()->NewStringUtf16(std::u16string(units.begin(), units.end()));
    }
    static ScriptingStrongHandle AcquireStrongHandle(ManagedObject* object)
    {
        if (object == nullptr)
            return 0;
        FakeScriptingRuntime& self = *Instance();
        ScriptingStrongHandle handle = ++self.m_LastHandle;
        self.m_Handles[handle] = AsFake(object);
        return handle;
    }
    static void ReleaseStrongHandle(ScriptingStrongHandle handle) { Instance()->m_Handles.erase(handle); }
    static ManagedObject* StrongHandleTarget(ScriptingStrongHandle handle)
    {
        auto found = Instance()->m_Handles.find(handle);
        return found != Instance()->m_Handles.end() ? AsManaged(found->second) : nullptr;
    }
    static void SceneLoaded(int32_t scene, int32_t mode)
    {
        Instance()->m_SceneEvents.push_back("Internal_SceneLoaded " + std::to_string(scene) + " " +
                                            std::to_string(mode));
    }
    static void SceneUnloaded(int32_t scene)
    {
        Instance()->m_SceneEvents.push_back("Internal_SceneUnloaded " + std::to_string(scene));
    }
    static void ActiveSceneChanged(int32_t previous, int32_t next)
    {
        Instance()->m_SceneEvents.push_back("Internal_ActiveSceneChanged " + std::to_string(previous) + " " +
                                            std::to_string(next));
    }

    ScriptingRuntimeServices m_Services{};
    std::map<std::string, std::set<std::string>> m_Classes;
    std::set<std::string> m_ThrowingMethods;
    std::vector<std::unique_ptr<std::string>> m_MethodNames;
    std::vector<std::unique_ptr<FakeManagedObject>> m_Objects;
    std::vector<std::unique_ptr<std::u16string>> m_Strings;
    std::unique_ptr<Walk> m_Walk;
    ScriptingStrongHandle m_LastHandle = 0;
    int m_EngineObjectClass = 0;
};
