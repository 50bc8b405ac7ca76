// `BuiltinResourceManager`: the engine's own resources in the default resources file, listed by file name and
// class, each mapped to the InstanceID of its object in that file and loaded on its first request.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kBuiltinResourcesPath; // "Library/tolvo default resources"
extern const char* const kBuiltinResourceLoadFailedPrefix; // "The resource "
extern const char* const kBuiltinResourceLoadFailedSuffix; // " could not be loaded from the resource file!"

struct BuiltinResourceEntry
{
    const char* name;
    const Type* type;
    int64_t localIdentifier;
    InstanceID instanceID;
};

// One row of the registered table: the class is named, so that classes of absent modules leave entries that
// never match instead of include edges into their subsystems.
struct BuiltinResourceRow
{
    int64_t localIdentifier;
    const char* name;
    const char* className;
    const char* shaderName; // registered with it but not kept
};
extern const BuiltinResourceRow kBuiltinResourceTable[];
extern const size_t kBuiltinResourceTableSize;

class BuiltinResourceManager
{
public:
    Object* GetResource(const Type* type, const CoreString& name);
    InstanceID FindInstanceID(const Type* type, const CoreString& name) const;
    InstanceID RegisterResource(int64_t localIdentifier, const char* name, const Type* type);
    InstanceID RegisterShader(int64_t localIdentifier, const char* name, const char* shaderName, const Type* type);
    void InitializeResources();
    std::vector<Object*> GetAllResources();
    void DestroyAllResources();

    const std::vector<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }
    bool IsRegistered() const { return m_Registered; }

private:
    std::vector<BuiltinResourceEntry> m_Entries;
    CoreString m_ResourceFilePath;
    bool m_Registered = false;
};

BuiltinResourceManager* GetBuiltinResourceManager();
// Set by the engine initialisation once the table is registered; cleared when the manager is created.
bool& BuiltinResourcesRegisteredFlag();
