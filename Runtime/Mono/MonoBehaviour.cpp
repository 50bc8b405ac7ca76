// Script components: registration, binding a script and its instance, the order of script messages through
// load, enable, disable, deactivation and destruction, the per-frame entry points and the render hooks.
#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/BaseClasses/AnimationModuleInterface.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/IMGUIModuleInterface.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviourCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptRenderHooks.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/BinaryWriteManagedFields.h"
#include "Runtime/Mono/Serialization/ConvertingReadManagedFields.h"
#include "Runtime/Mono/Serialization/PPtrRemapManagedFields.h"
#include "Runtime/Mono/Serialization/TypeTreeManagedFields.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"
#include "Runtime/Strings/StringFormat.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

const char* const kScriptCouldNotBeInstantiatedFormat = "The script behaviour '%s' could not be instantiated!";
const char* const kReferencedScriptMissingFormat =
    "The referenced script on this Behaviour (Game Object '%s') is missing!";
const char* const kDestroyImmediateWhileDestroyingMessage =
    "DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour";
const char* const kOnGUIWithoutIMGUIMessage =
    "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.\n";

namespace
{
// The delayed start call runs in the first of the start-up, fixed-step and per-frame passes.
constexpr int32_t kDelayedStartMode = kFixedStepPass | kFramePass | kStartupPass;
constexpr float kDelayedStartDelay = -10.0f;
constexpr int32_t kEnabledBindingKind = 24;
// Passed by the animation systems after they wrote animated properties.
constexpr int kAwakeFromLoadAnimated = 0x10;

// Whether the instance still refers to the native object at address self. Only the instance is read: after a
// script destroyed its object, self is no longer valid memory.
bool InstanceRefersTo(ManagedObject* instance, const void* self)
{
    return instance != nullptr && GetManagedWrapperCachedPtr(instance) == self;
}

// The animation binding of m_Enabled: 1 enabled, 0 disabled; a written value further than 0.001 from 0
// enables.
class EnabledBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve& bound) const override
    {
        return static_cast<MonoBehaviour*>(bound.targetObject)->GetEnabled() ? 1.0f : 0.0f;
    }
    void SetFloatValue(const BoundCurve& bound, float value) const override
    {
        static_cast<MonoBehaviour*>(bound.targetObject)->SetEnabled(value > 0.001f || value < -0.001f);
    }
    void SetPPtrValue(const BoundCurve&, InstanceID) const override {}
    InstanceID GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const CoreString& attribute, bool pptrCurve, GenericBinding&) const override
    {
        return !pptrCurve && attribute == "m_Enabled";
    }
    const Type* BindValue(Object&, const GenericBinding&, int& outIndex) const override
    {
        outIndex = 0;
        return &g_PseudoTypeBool;
    }
    CoreString SerializedPropertyPathToCurveAttribute(Object&, const char*) const override { return CoreString(); }
    CoreString CurveAttributeToSerializedPath(Object&, const GenericBinding&) const override { return CoreString(); }
};

EnabledBinding* s_EnabledBinding = nullptr;

void ReportForBehaviour(const CoreString& message, int32_t mode, const MonoBehaviour* behaviour)
{
    ReportLogMessage(message.c_str(), mode, __FILE__, __LINE__, behaviour != nullptr ? behaviour->GetInstanceID() : 0);
}
} // namespace

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Name(kMemString), m_UpdateNode(this), m_FixedUpdateNode(this),
      m_LateUpdateNode(this), m_GUINode(this), m_RenderObjectNode(this)
{
    m_Coroutines.prev = m_Coroutines.next = &m_Coroutines;
}

MonoBehaviour::~MonoBehaviour()
{
    if (m_GUIState != nullptr)
        TOLVO_DELETE(m_GUIState, kMemBaseObject);
    m_Coroutines.prev = m_Coroutines.next = &m_Coroutines;
    DetachInstance();
    if (m_ScriptCache != nullptr)
        ReleaseScriptCache(m_ScriptCache);
}

void MonoBehaviour::DetachInstance()
{
    // The instance must not keep the address of a freed object: every later attachment check reads it.
    ManagedObject* instance = GetManagedInstance();
    if (instance != nullptr && GetManagedLayouts().objectHeaderSize > 0 && GetManagedWrapperCachedPtr(instance) == this)
        SetManagedWrapperCachedPtr(instance, nullptr);
}

void MonoBehaviour::SetManagedWrapper(ManagedObject* wrapper)
{
    if (wrapper == nullptr)
        DetachInstance();
    Behaviour::SetManagedWrapper(wrapper);
}

namespace
{
// An attribute of its own kind that no core code reads: a marker of script behaviours.
const Type g_MonoBehaviourAttributeType;
const TypeAttribute kMonoBehaviourAttributes[] = {{&g_MonoBehaviourAttributeType, nullptr}};
} // namespace

const Type* GetMonoBehaviourAttributeType()
{
    return &g_MonoBehaviourAttributeType;
}

void MonoBehaviour::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<MonoBehaviour>("MonoBehaviour", 114, module, false, true);
    info.initializeClass = &MonoBehaviour::InitializeClass;
    info.cleanupClass = &MonoBehaviour::CleanupClass;
    info.attributes = kMonoBehaviourAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

void MonoBehaviour::InitializeClass()
{
    GetMessageDispatchTable().RegisterClassWideHandler(GetClassType(), &DispatchScriptMessage, &CanHandleScriptMessage);
    RegisterSerializedFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterSerializedFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    if (AnimationModuleInterface* animation = GetAnimationModuleInterface())
    {
        if (s_EnabledBinding == nullptr)
            s_EnabledBinding = TOLVO_NEW(EnabledBinding, kMemAnimation)();
        animation->RegisterCustomBinding(GetClassType(), kEnabledBindingKind, s_EnabledBinding);
    }
}

void MonoBehaviour::CleanupClass()
{
    if (s_EnabledBinding != nullptr)
        TOLVO_DELETE(s_EnabledBinding, kMemAnimation);
    s_EnabledBinding = nullptr;
}

// ---- binding ----------------------------------------------------------------------------------------------

MonoScript* MonoBehaviour::GetScript() const
{
    return m_Script.Get();
}

ManagedClass* MonoBehaviour::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

ManagedMethod* MonoBehaviour::GetMethod(int32_t slot) const
{
    return m_MethodTable != nullptr ? m_MethodTable->Get(slot) : nullptr;
}

bool MonoBehaviour::IsAttached(ManagedObject* instance) const
{
    return InstanceRefersTo(instance, this);
}

bool MonoBehaviour::IsScriptAcceptable(InstanceID id)
{
    if (id == 0)
        return true;
    Object* object = PPtrToObject(id);
    if (object == nullptr)
        return true;
    // Hostile data may name any object: only a MonoScript is a script.
    if (!object->Is<MonoScript>())
        return false;
    const int32_t kind = static_cast<MonoScript*>(object)->GetScriptKind();
    if (m_GameObject != nullptr)
        return kind != kScriptKindScriptableObject;
    if (m_Script.GetInstanceID() == 0)
        return true;
    if (IsScriptableObjectKind())
        return kind != kScriptKindBehaviour;
    return kind != kScriptKindScriptableObject;
}

void MonoBehaviour::AssignScript(InstanceID script, ManagedObject* instance)
{
    if (script == m_Script.GetInstanceID())
    {
        ReportMissingScript();
        return;
    }
    if (IsScriptAcceptable(script))
        m_Script.SetInstanceID(script);
    else
    {
        Object* rejected = PPtrToObject(script);
        if (rejected != nullptr && rejected->Is<MonoScript>())
            static_cast<MonoScript*>(rejected)->ReleaseScriptCache();
        m_Script.SetInstanceID(0);
    }
    MonoScript* monoScript = GetScript();
    ManagedClass* klass = monoScript != nullptr ? monoScript->GetClass() : nullptr;
    const bool added = m_IsAdded;
    if (added)
        RemoveFromManager();
    BindScriptInstance(klass, instance, monoScript);
    if (added)
        AddToManager();
}

void MonoBehaviour::AssignScriptByClass(ManagedClass* klass, ManagedObject* instance)
{
    if (klass == nullptr)
    {
        ReportMissingScript();
        return;
    }
    MonoManager* manager = GetMonoManagerOrNull();
    MonoScript* script = manager != nullptr ? manager->GetScriptList().FindByClass(klass) : nullptr;
    if (script != nullptr)
        AssignScript(script->GetInstanceID(), instance);
    else
        RebindForClass(klass, instance);
}

void MonoBehaviour::CopyScriptFrom(MonoBehaviour* source)
{
    if (source == nullptr)
    {
        ReportMissingScript();
        return;
    }
    if (PPtrToObject(source->GetScriptInstanceID()) != nullptr)
        AssignScript(source->GetScriptInstanceID());
    else if (source->GetClass() != nullptr)
        AssignScriptByClass(source->GetClass());
    else
        ReportMissingScript();
}

void MonoBehaviour::RebindForClass(ManagedClass* klass, ManagedObject* instance)
{
    const bool added = m_IsAdded;
    if (added)
        RemoveFromManager();
    BindScriptInstance(klass, instance, GetScript());
    if (added)
        AddToManager();
}

void MonoBehaviour::ReleaseScriptInstance()
{
    if (GetInstance() != nullptr)
        SetManagedWrapper(nullptr);
    m_MethodTable = nullptr;
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    ReleaseScriptCache(cache);
}

void MonoBehaviour::BindScriptInstance(ManagedClass* klass, ManagedObject* instance, MonoScript* script)
{
    if (GetManagedInstance() != nullptr)
        SetManagedWrapper(nullptr);
    m_MethodTable = nullptr;
    MonoScriptCache* old = m_ScriptCache;
    m_ScriptCache = nullptr;
    ReleaseScriptCache(old);

    if (script != nullptr)
        m_ScriptCache = GetOrCreateScriptCache(script->GetClass(), this, script->GetExecutionOrder());
    else
        m_ScriptCache = GetOrCreateScriptCache(klass, this, 0);
    AddScriptCacheReference(m_ScriptCache);

    const int32_t kind = m_ScriptCache->methodTable.kind;
    if (kind < 0)
    {
        ManagedClass* named = m_ScriptCache->klass;
        CoreString name = named != nullptr ? CoreString(GetManagedClassName(named))
                                           : (script != nullptr ? script->GetFullClassName() : CoreString());
        ReportForBehaviour(FormatScriptLoadError(kind, name.c_str()), kLogModeWarning, this);
        return;
    }
    m_MethodTable = &m_ScriptCache->methodTable;
    if (instance != nullptr)
    {
        BindManagedWrapper(instance, this);
        return;
    }
    ManagedException exception = nullptr;
    ManagedObject* created = CreateManagedWrapperAndConstruct(m_ScriptCache->klass, this, &exception);
    if (created == nullptr)
    {
        ReportForBehaviour(Format(kScriptCouldNotBeInstantiatedFormat, GetScriptFullClassName().c_str()),
                           kLogModeWarning, this);
        return;
    }
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceID(), nullptr);
}

void MonoBehaviour::ReportMissingScript()
{
    if (GetClass() != nullptr)
        return;
    const char* name = m_GameObject != nullptr ? m_GameObject->GetName() : nullptr;
    ReportForBehaviour(Format(kReferencedScriptMissingFormat, name != nullptr && name[0] != '\0' ? name : "<null>"),
                       kLogModeWarning, this);
}

void MonoBehaviour::ResetAndAwake(bool awake)
{
    Reset();
    ResetWithContext();
    if (awake)
        AwakeFromLoad(kAwakeFromLoadCreatedFromCode);
}

void MonoBehaviour::AttachScriptOnLoad(MonoBehaviour* behaviour, ManagedClass* klass, ManagedObject* instance,
                                       MonoScript* script)
{
    if (behaviour == nullptr)
        return;
    if (script != nullptr)
        behaviour->m_Script.SetInstanceID(script->GetInstanceID());
    if (klass == nullptr)
    {
        // Nothing to run; an instance given anyway is kept as the wrapper.
        if (instance != nullptr)
            BindManagedWrapper(instance, behaviour);
        return;
    }
    behaviour->BindScriptInstance(klass, instance, script);
}

// ---- queries ----------------------------------------------------------------------------------------------

namespace
{
// The script object of the id when it is loaded, probed under the object-map lock without loading.
MonoScript* LoadedScript(InstanceID id)
{
    Object* object = nullptr;
    {
        ObjectMapAutoLock lock;
        object = FindInstanceIDInObjectMap(id);
    }
    return object != nullptr && object->Is<MonoScript>() ? static_cast<MonoScript*>(object) : nullptr;
}
} // namespace

CoreString MonoBehaviour::GetScriptClassName() const
{
    if (MonoScript* script = LoadedScript(m_Script.GetInstanceID()))
        return script->GetScriptClassName();
    if (ManagedClass* klass = GetClass())
        return CoreString(GetManagedClassName(klass));
    return CoreString();
}

CoreString MonoBehaviour::GetScriptFullClassName() const
{
    if (MonoScript* script = LoadedScript(m_Script.GetInstanceID()))
        return script->GetFullClassName();
    if (ManagedClass* klass = GetClass())
    {
        const char* nameSpace = GetManagedClassNamespace(klass);
        if (nameSpace == nullptr || nameSpace[0] == '\0')
            return CoreString(GetManagedClassName(klass));
        return Format("%s.%s", nameSpace, GetManagedClassName(klass));
    }
    return CoreString();
}

bool MonoBehaviour::IsObjectMonoBehaviour(Object* object)
{
    return object != nullptr && object->GetInstanceID() != 0 && object->Is<MonoBehaviour>();
}

bool MonoBehaviour::IsScriptableObjectKind() const
{
    return m_ScriptCache != nullptr && m_ScriptCache->methodTable.kind == kScriptKindScriptableObject;
}

int32_t MonoBehaviour::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->methodTable.kind : -1;
}

ManagedArray MonoBehaviour::GetRequiredComponentTypes() const
{
    return GetRequiredComponentTypesForClass(GetClass());
}

ManagedArray MonoBehaviour::GetRequiredComponentTypesForClass(ManagedClass* klass)
{
    return GetEngineManagedClasses()->Invoke_AttributeHelperEngine_GetRequiredComponents(
        klass != nullptr ? MonoGetSystemTypeObject(klass) : nullptr);
}

MonoBehaviourGUIState* MonoBehaviour::GetGUIStateRecord()
{
    if (m_GUIState == nullptr)
        m_GUIState = TOLVO_NEW(MonoBehaviourGUIState, kMemBaseObject)();
    return m_GUIState;
}

const char* MonoBehaviour::GetName() const
{
    return m_GameObject != nullptr ? m_GameObject->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// ---- calls ------------------------------------------------------------------------------------------------

bool MonoBehaviour::CallMethod(ManagedObject* instance, ManagedMethod* method)
{
    ManagedInvocation invocation(instance, method);
    invocation.m_LogContext = GetInstanceID();
    ManagedException exception = nullptr;
    invocation.InvokeVoid(&exception);
    return exception == nullptr;
}

bool MonoBehaviour::CallSlot(ManagedObject* instance, int32_t slot, bool* threw)
{
    ManagedMethod* method = GetMethod(slot);
    if (method == nullptr)
        return true;
    const bool ok = CallMethod(instance, method);
    if (threw != nullptr)
        *threw = !ok;
    // Only the pointer value of this is used from here: the script may have destroyed the object.
    return InstanceRefersTo(instance, this);
}

void MonoBehaviour::CallAwake()
{
    m_DidAwake = true;
    ManagedObject* instance = GetInstance();
    if (instance == nullptr || !CallSlot(instance, kScriptInternalAwake))
        return;
    bool threw = false;
    if (CallSlot(instance, kScriptAwake, &threw) && threw)
        SetEnabled(false);
}

void MonoBehaviour::CallStartOnce()
{
    if (m_DidStart)
        return;
    m_DidStart = true;
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if (ManagedMethod* main = GetMethod(kScriptMain))
    {
        CallMethodAndStartCoroutine(this, main);
        if (!InstanceRefersTo(instance, this))
            return;
    }
    if (ManagedMethod* start = GetMethod(kScriptStart))
        CallMethodAndStartCoroutine(this, start);
}

int MonoBehaviour::DelayedStartCallback(Object* object, void*)
{
    static_cast<MonoBehaviour*>(object)->CallStartOnce();
    return 1;
}

void MonoBehaviour::CallUpdateMethod(int32_t slot)
{
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    CallStartOnce();
    if (!InstanceRefersTo(instance, this))
        return;
    ManagedMethod* method = GetMethod(slot);
    if (method == nullptr || m_GameObject == nullptr || !m_GameObject->IsActiveInHierarchy())
        return;
    CallMethod(instance, method);
}

void MonoBehaviour::Update()
{
    CallUpdateMethod(kScriptUpdate);
}

void MonoBehaviour::FixedUpdate()
{
    CallUpdateMethod(kScriptFixedUpdate);
}

void MonoBehaviour::LateUpdate()
{
    CallUpdateMethod(kScriptLateUpdate);
}

void MonoBehaviour::CallOnRenderObject()
{
    CallUpdateMethod(kScriptOnRenderObject);
}

int32_t MonoBehaviour::RunOnGUI(int32_t a, int32_t b, int32_t c)
{
    ManagedMethod* onGUI = GetMethod(kScriptOnGUI);
    ManagedObject* instance = GetInstance();
    if (instance == nullptr || onGUI == nullptr)
        return 0;
    CallStartOnce();
    if (!InstanceRefersTo(instance, this))
        return 0;
    IMGUIModuleInterface* gui = GetIMGUIModuleInterface();
    return gui != nullptr ? gui->RunOnGUI(c, GetGUIStateRecord(), a, b, onGUI, GetInstanceID()) : 0;
}

bool MonoBehaviour::CallDisableForScriptableKind()
{
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
        return true;
    if (m_ScriptCache == nullptr || m_ScriptCache->methodTable.kind != kScriptKindScriptableObject)
        return InstanceRefersTo(instance, this);
    return CallSlot(instance, kScriptOnDisable) && CallSlot(instance, kScriptOnDisableInternal);
}

// ---- lifecycle --------------------------------------------------------------------------------------------

void MonoBehaviour::AwakeFromLoad(int mode)
{
    if (m_GameObject != nullptr)
        m_GameObject->UpdateSupportedMessages();
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool active = m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy();
    if ((mode & kAwakeFromLoadAnimated) != 0 && active && !CallSlot(instance, kScriptOnDidApplyAnimationProperties))
        return;
    if (m_Enabled && active)
    {
        Behaviour::AwakeFromLoad(mode);
        return;
    }
    const bool scriptable = IsScriptableObjectKind();
    if (!m_DidAwake && (active || scriptable))
    {
        CallAwake();
        if (!InstanceRefersTo(instance, this))
            return;
        if (scriptable && !CallSlot(instance, kScriptOnEnable))
            return;
    }
    Behaviour::AwakeFromLoad(mode);
}

void MonoBehaviour::AddToManager()
{
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if (GetMethod(kScriptStart) != nullptr || GetMethod(kScriptMain) != nullptr)
    {
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CallDelayed(&DelayedStartCallback, GetInstanceID(), kDelayedStartDelay, nullptr, 0.0f, nullptr,
                                 kDelayedStartMode);
    }
    RegisterForUpdates();
    if (!m_DidAwake)
    {
        CallAwake();
        if (!InstanceRefersTo(instance, this) || !m_Enabled)
            return;
    }
    if (m_GameObject != nullptr && m_GameObject->IsActiveInHierarchy())
    {
        if (!CallSlot(instance, kScriptOnEnable) || !m_Enabled)
            return;
    }
    RegisterImageEffect();
    SetAudioFilterBypass(false);
}

void MonoBehaviour::RegisterForUpdates()
{
    const int32_t order = m_ScriptCache != nullptr ? m_ScriptCache->methodTable.executionOrder : 0;
    const bool updates = m_ScriptCache == nullptr || !m_ScriptCache->isStateMachineBehaviour;
    if (updates && BehaviourManagersExist())
    {
        if (GetMethod(kScriptUpdate) != nullptr)
            GetUpdateBehaviourManager().AddBehaviour(m_UpdateNode, order);
        if (GetMethod(kScriptFixedUpdate) != nullptr)
            GetFixedUpdateBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
        if (GetMethod(kScriptLateUpdate) != nullptr)
            GetLateUpdateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    }
    if (GetMethod(kScriptOnRenderObject) != nullptr)
    {
        const ScriptRenderHooks& hooks = GetScriptRenderHooks();
        if (BehaviourListHead* list = hooks.renderObjectList != nullptr ? hooks.renderObjectList() : nullptr)
        {
            m_RenderObjectNode.Unlink();
            list->PushBack(m_RenderObjectNode);
        }
    }
    if (GetMethod(kScriptOnGUI) != nullptr)
    {
        IMGUIModuleInterface* gui = GetIMGUIModuleInterface();
        if (gui == nullptr)
        {
            ConsolePrintf("%s", kOnGUIWithoutIMGUIMessage);
            return;
        }
        m_GUITargetMask = gui->GetGUITargetMask(GetClass());
        gui->RegisterGUIBehaviour(m_GUINode);
    }
}

void MonoBehaviour::UnlinkAllNodes()
{
    m_UpdateNode.Unlink();
    m_FixedUpdateNode.Unlink();
    m_LateUpdateNode.Unlink();
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

void MonoBehaviour::RemoveFromManager()
{
    UnlinkAllNodes();
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    if (GetMethod(kScriptOnRenderImage) != nullptr && m_GameObject != nullptr)
    {
        const ScriptRenderHooks& hooks = GetScriptRenderHooks();
        if (hooks.cameraType != nullptr && hooks.removeImageFilter != nullptr)
        {
            if (Component* camera = m_GameObject->QueryComponentByType(hooks.cameraType()))
            {
                ImageFilter filter;
                filter.behaviour = this;
                filter.callback = &RenderImageCallback;
                filter.transformsToLDR = false;
                filter.stage = 1;
                hooks.removeImageFilter(*camera, filter);
            }
        }
    }
    if (!InstanceRefersTo(instance, this))
        return;
    if (m_DidAwake && (!CallSlot(instance, kScriptOnDisable) || !CallSlot(instance, kScriptOnDisableInternal)))
        return;
    if (GetMethod(kScriptStart) != nullptr || GetMethod(kScriptMain) != nullptr)
    {
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->CancelCallDelayed(GetInstanceID(), &DelayedStartCallback, nullptr, nullptr);
        if (!InstanceRefersTo(instance, this))
            return;
    }
    SetAudioFilterBypass(true);
}

void MonoBehaviour::PrepareForDestroy()
{
    if (m_IsDestroying)
    {
        ReportLogMessage(kDestroyImmediateWhileDestroyingMessage, kLogModeError, __FILE__, __LINE__, 0);
        return;
    }
    m_IsDestroying = true;
    ManagedObject* instance = GetInstance();
    if (instance == nullptr || !m_DidAwake)
        return;
    if (IsScriptableObjectKind() &&
        (!CallSlot(instance, kScriptOnDisable) || !CallSlot(instance, kScriptOnDisableInternal)))
        return;
    CallSlot(instance, kScriptOnDestroy);
}

void MonoBehaviour::Deactivate(int operation)
{
    StopAllCoroutines(this);
    Behaviour::Deactivate(operation);
}

void MonoBehaviour::CleanupBeforeDestroy()
{
    // A record left in the list would point at this object once it is freed.
    StopAllCoroutines(this);
    UnlinkAllNodes();
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    m_MethodTable = nullptr;
    ReleaseScriptCache(cache);
    Behaviour::CleanupBeforeDestroy();
}

// ---- render and audio hooks -------------------------------------------------------------------------------

void MonoBehaviour::RegisterImageEffect()
{
    ManagedMethod* renderImage = GetMethod(kScriptOnRenderImage);
    const ScriptRenderHooks& hooks = GetScriptRenderHooks();
    if (renderImage == nullptr || m_GameObject == nullptr || hooks.cameraType == nullptr ||
        hooks.addImageFilter == nullptr)
        return;
    Component* camera = m_GameObject->QueryComponentByType(hooks.cameraType());
    if (camera == nullptr)
        return;
    const EngineManagedClasses* engine = GetEngineManagedClasses();
    auto has = [&](EngineManagedClassIndex index) {
        ManagedClass* attribute = engine->GetClass(index);
        return attribute != nullptr && ManagedMethodHasAttribute(renderImage, attribute);
    };
    ImageFilter filter;
    filter.behaviour = this;
    filter.callback = &RenderImageCallback;
    filter.transformsToLDR = has(kEngineClass_ImageEffectTransformsToLDR);
    filter.stage = has(kEngineClass_ImageEffectOpaque) ? 0 : (has(kEngineClass_ImageEffectAfterScale) ? 2 : 1);
    hooks.addImageFilter(*camera, filter);
}

void MonoBehaviour::RenderImageCallback(MonoBehaviour* behaviour, RenderTexture* source, RenderTexture* destination)
{
    ManagedObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
    if (instance == nullptr)
        return;
    behaviour->CallStartOnce();
    if (!InstanceRefersTo(instance, behaviour))
        return;
    ManagedMethod* method = behaviour->GetMethod(kScriptOnRenderImage);
    if (method == nullptr)
        return;
    ManagedInvocation invocation(instance, method);
    invocation.m_LogContext = behaviour->GetInstanceID();
    invocation.Arguments().AddObject(GetOrCreateManagedWrapper(reinterpret_cast<Object*>(source)));
    invocation.Arguments().AddObject(GetOrCreateManagedWrapper(reinterpret_cast<Object*>(destination)));
    invocation.InvokeVoid();
}

void* MonoBehaviour::GetAudioFilterDSP()
{
    // The audio module creates and drives the filter; without it there is none.
    return m_AudioFilter;
}

void* MonoBehaviour::GetExistingAudioFilterDSP()
{
    return m_AudioFilter;
}

void MonoBehaviour::SetAudioFilterBypass(bool bypass)
{
    (void)bypass;
}

void MonoBehaviour::TransferScriptFields(BinaryReadSerializer& serializer)
{
    if (ManagedObject* instance = GetInstance())
        TransferManagedFields(serializer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptFields(SwappedBinaryReadSerializer& serializer)
{
    if (ManagedObject* instance = GetInstance())
        TransferManagedFields(serializer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptFields(BinaryWriteSerializer& serializer)
{
    if (ManagedObject* instance = GetInstance())
        TransferManagedFields(serializer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptFields(TypeTreeBuildSerializer& serializer)
{
    if (GetClass() != nullptr)
        TransferManagedFields(serializer, GetInstance(), GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptFields(ConvertingReadSerializer& serializer)
{
    if (ManagedObject* instance = GetInstance())
        TransferManagedFields(serializer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::TransferScriptFields(PPtrRemapSerializer& serializer)
{
    if (ManagedObject* instance = GetInstance())
        TransferManagedFields(serializer, instance, GetClass(), m_ScriptCache);
}

