// Script data made at test or build time: the scripting runtime started on a data folder holding the game's
// assemblies ("Managed"), script components and scriptable objects built in memory for a named class, their
// managed fields set by the caller, and then written with SerializedFileWriter (whose back ends carry the
// fields), so no script data is ever checked in.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/CoreString.h"

class GameObject;
class MonoBehaviour;
class MonoManager;
class MonoScript;
class Object;
struct ManagedObject;

// How the runtime is started on a data folder: <data>/Managed (assemblies), <data>/MonoBleedingEdge (runtime
// library and configuration), <data>/Mono/x86 (native libraries scripts import).
struct ScriptRuntimeStart
{
    CoreString dataFolder;
    // The assemblies the MonoManager lists, with their kinds, loaded from "Managed" as the player does.
    dynamic_array<CoreString> assemblies;
    dynamic_array<int32_t> kinds;
    // Where the MonoManager's game-managers file is written (the manager is read back from it).
    CoreString managersFilePath;
    const char* processName = "serialized-file-writer";
    // Run before the runtime starts (bindings into the registry) and right after it (the object model).
    void (*beforeStart)() = nullptr;
    void (*afterStart)() = nullptr;
};

// True when the runtime runs and every listed assembly loaded. Once per process: later calls give the first
// result.
bool StartScriptRuntimeOnDataFolder(const ScriptRuntimeStart& start);

// Writes a game-managers file holding a MonoManager with the list and reads it back: the manager takes its slot
// and its awakening loads the assemblies from "Managed" of the current folder. The loaded manager, or null.
MonoManager* WriteAndLoadMonoManager(const CoreString& path, const dynamic_array<CoreString>& names,
                                    const dynamic_array<int32_t>& kinds);

// A script object of one class: its script, the behaviour bound to it with a fresh managed instance, and (for a
// script component) the GameObject holding it; a scriptable object has none.
struct ScriptObjectFixture
{
    MonoScript* script = nullptr;
    GameObject* gameObject = nullptr;
    MonoBehaviour* behaviour = nullptr;

    ManagedObject* GetInstance() const;
    // The bytes of a field of the instance; null when the class has no such field.
    void* FieldAddress(const char* name) const;
    template <class T>
    bool SetField(const char* name, const T& value) const
    {
        void* address = FieldAddress(name);
        if (address != nullptr)
            std::memcpy(address, &value, sizeof(T));
        return address != nullptr;
    }
    bool SetStringField(const char* name, const char* utf8) const { return SetField(name, MonoCreateString(utf8)); }
};

// Creates the script and the behaviour (on a new GameObject named gameObjectName unless it is null: then a
// scriptable object). False, with nothing left behind, when the class is not found or cannot be bound.
bool CreateScriptObjectFixture(const char* assembly, const char* nameSpace, const char* className,
                               const char* gameObjectName, ScriptObjectFixture& out);
void DestroyScriptObjectFixture(ScriptObjectFixture& fixture);

// The fixture's objects in file order: the script, then the GameObject and its components (the behaviour among
// them) or the scriptable object.
std::vector<Object*> ScriptObjectFixtureFileObjects(const ScriptObjectFixture& fixture);
