// Binding and clearing of managed class handles.
#include "Runtime/Mono/ManagedClassHandle.h"

#include <cstdio>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ScriptingApi.h"

const char* const kManagedObjectClassMissingFormat =
    "Unable to find the managed class %s.%s in %s; its field %s stays unbound";

namespace
{
// The runtime's own lookups: without a running runtime they find nothing.
ManagedClassHandleLookup RuntimeLookup()
{
    ManagedClassHandleLookup lookup;
    lookup.findClass = &FindManagedClass;
    lookup.findField = &GetManagedClassFieldByName;
    lookup.fieldOffset = &GetManagedFieldOffset;
    return lookup;
}
ManagedClassHandleLookup s_Lookup = RuntimeLookup();
} // namespace

void SetManagedClassHandleLookup(const ManagedClassHandleLookup& lookup)
{
    s_Lookup = lookup;
}

void ResetManagedClassHandleLookup()
{
    s_Lookup = RuntimeLookup();
}

const ManagedClassHandleLookup& GetManagedClassHandleLookup()
{
    return s_Lookup;
}

void LoadManagedClassHandle(ManagedClassHandle& handle, const char* assemblyName, const char* nameSpace,
                            const char* className)
{
    handle.m_Class = s_Lookup.findClass != nullptr ? s_Lookup.findClass(assemblyName, nameSpace, className) : nullptr;
}

void ClearManagedClassHandle(ManagedClassHandle& handle)
{
    handle.m_Class = nullptr;
    handle.m_Holder.Release();
}

void LoadManagedFieldHandle(ManagedFieldHandle& field, const ManagedClassHandle& owner, const char* assemblyName,
                            const char* nameSpace, const char* className, const char* fieldName)
{
    ClearManagedFieldHandle(field);
    if (owner.m_Class == nullptr)
    {
        // Looking a field up on a missing class would crash in the runtime; the script manager reads the
        // offset -1 as a failed assembly load.
        char message[256];
        std::snprintf(message, sizeof(message), kManagedObjectClassMissingFormat, nameSpace, className, assemblyName,
                      fieldName);
        ReportLogMessage(message, kLogModeError, __FILE__, __LINE__);
        return;
    }
    if (s_Lookup.findField == nullptr)
        return;
    field.m_Field = s_Lookup.findField(owner.m_Class, fieldName);
    if (field.m_Field != nullptr && s_Lookup.fieldOffset != nullptr)
        field.m_Offset = s_Lookup.fieldOffset(field.m_Field);
}

void ClearManagedFieldHandle(ManagedFieldHandle& field)
{
    field.m_Field = nullptr;
    field.m_Offset = -1;
}

bool FormatManagedClassRegistrationName(char* out, int32_t capacity, const char* nameSpace, const char* className)
{
    if (capacity <= 0)
        return false;
    int32_t length = 0;
    bool complete = true;
    auto append = [&](char c) {
        if (length + 1 < capacity)
            out[length++] = c;
        else
            complete = false;
    };
    for (const char* p = "::Scripting::"; *p != '\0'; ++p)
        append(*p);
    for (const char* p = nameSpace; *p != '\0'; ++p)
    {
        if (*p == '.')
        {
            append(':');
            append(':');
        }
        else
            append(*p);
    }
    append(':');
    append(':');
    for (const char* p = className; *p != '\0'; ++p)
        append(*p);
    out[length] = '\0';
    return complete;
}
