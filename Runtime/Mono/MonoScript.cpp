// Script assets.
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Strings/StringFormat.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(MonoScript)

MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

MonoScript::~MonoScript()
{
    ReleaseScriptCache();
}

ManagedClass* MonoScript::GetClass() const
{
    if (m_Class != nullptr || m_ClassName.empty())
        return m_Class;
    if (const MonoManager* manager = GetMonoManagerOrNull())
        m_Class = manager->FindClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str());
    return m_Class;
}

void MonoScript::SetClass(ManagedClass* klass)
{
    if (klass == m_Class)
        return;
    ReleaseScriptCache();
    m_Class = klass;
}

MonoScriptCache* MonoScript::GetScriptCache()
{
    if (m_ScriptCache == nullptr)
    {
        ManagedClass* klass = GetClass();
        if (klass == nullptr)
            return nullptr;
        m_ScriptCache = GetOrCreateScriptCache(klass, this, m_ExecutionOrder);
        AddScriptCacheReference(m_ScriptCache);
    }
    return m_ScriptCache;
}

int32_t MonoScript::GetScriptKind()
{
    MonoScriptCache* cache = GetScriptCache();
    return cache != nullptr ? cache->methodTable.kind : -1;
}

void MonoScript::RebuildScriptCache()
{
    ManagedClass* klass = GetClass();
    ReleaseScriptCache();
    m_ScriptCache = GetOrCreateScriptCache(klass, this, m_ExecutionOrder);
    AddScriptCacheReference(m_ScriptCache);
}

void MonoScript::AwakeFromLoad(int mode)
{
    TextAsset::AwakeFromLoad(mode);
    if ((mode & 2) == 0)
        RebuildScriptCache();
}

void MonoScript::PrepareResourceData()
{
    TextAsset::PrepareResourceData();
    RebuildScriptCache();
}

void MonoScript::ReleaseScriptCache()
{
    MonoScriptCache* cache = m_ScriptCache;
    m_ScriptCache = nullptr;
    ::ReleaseScriptCache(cache);
}

void MonoScript::CleanupBeforeDestroy()
{
    ReleaseScriptCache();
    TextAsset::CleanupBeforeDestroy();
}

namespace
{
// The marker other asset classes without references carry.
const TypeAttribute kMonoScriptAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
} // namespace

void MonoScript::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<MonoScript>("MonoScript", 115, module, false);
    info.attributes = kMonoScriptAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

CoreString MonoScript::GetFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    CoreString name(m_Namespace);
    name += ".";
    name += m_ClassName;
    return name;
}

void MonoScript::ConvertFormerAssemblyIdentifier(const CoreString& identifier)
{
    // The identifier may be m_AssemblyName itself.
    const CoreString former(identifier, kMemTempAlloc);
    if (former == "Tolvo Engine Special")
    {
        m_AssemblyName = "TolvoEngine.dll";
        m_Namespace = "TolvoEngine";
    }
    else if (former == "Tolvo Editor Special")
    {
        m_AssemblyName = "TolvoEditor.dll";
        m_Namespace = "TolvoEditor";
    }
    else
    {
        m_AssemblyName = "Assembly - ";
        m_AssemblyName += former;
        m_AssemblyName += ".dll";
    }
}

void MonoScript::InitFromClass(ManagedClass* klass)
{
    SetScriptText(CoreString(kMemString));
    m_ClassName.clear();
    GetManagedClassNestedName(klass, m_ClassName);
    m_Namespace = GetManagedClassNamespace(klass);
    m_AssemblyName = GetManagedClassImageName(klass);
    m_PropertiesHash = Hash128();
    if (MonoManager* manager = GetMonoManagerOrNull())
        manager->GetScriptList().Add(this);
}

void GetManagedClassNestedName(ManagedClass* klass, CoreString& out)
{
    if (klass == nullptr)
        return;
    if (ManagedClass* outer = GetManagedClassNestingClass(klass))
    {
        GetManagedClassNestedName(outer, out);
        out += "/";
    }
    out += GetManagedClassName(klass);
}

MonoScript* CreateMonoScriptForClass(ManagedClass* klass)
{
    const Type* type = MonoScript::GetClassType();
    if (type->GetFactory() == nullptr)
        return nullptr;
    MonoScript* script = static_cast<MonoScript*>(type->GetFactory()(kMemBaseObject, kCreateObjectDefault));
    Object::AssignNewInstanceID(script);
    script->Reset();
    script->InitFromClass(klass);
    script->AwakeFromLoad(4);
    return script;
}

const char* const kScriptNotScriptableObjectFormat =
    "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
const char* const kScriptNotCompiledFormat =
    "Instance of %s couldn't be created. All script needs to successfully compile first!";

MonoScript* FindScriptableObjectScriptForClass(ManagedClass* klass)
{
    if (klass == nullptr)
    {
        ReportLogMessage("Instance couldn't be created because type was null.", kLogModeError);
        return nullptr;
    }
    MonoManager* manager = GetMonoManagerOrNull();
    MonoScript* script = manager != nullptr ? manager->GetScriptList().FindByClass(klass) : nullptr;
    if (script == nullptr)
        return nullptr;
    MonoScriptCache* cache = script->GetScriptCache();
    const int32_t kind = cache != nullptr ? cache->methodTable.kind : kScriptKindUndecided;
    const char* name = GetManagedClassName(klass);
    if (cache != nullptr && IsUsableScriptType(kind))
    {
        if (cache->klass != nullptr)
            return script;
        ReportLogMessage(Format(kScriptNotCompiledFormat, name).c_str(), kLogModeError);
    }
    else if (kind == kScriptKindAbstract)
    {
        ReportLogMessage(Format("Can not create instance of abstract class '%s'.", name).c_str(), kLogModeError);
    }
    else
    {
        ReportLogMessage(Format(kScriptNotScriptableObjectFormat, name).c_str(), kLogModeError);
    }
    return nullptr;
}
