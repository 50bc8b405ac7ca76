// Finding managed classes and methods by name, the table of common corlib classes, and the two passes that
// fill and empty every cache of managed handles around each loading of the game's assemblies.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"

extern const char* const kUnableToFindTypeFormat;        // "Unable to find type [%s]%s.%s"
extern const char* const kUnableToFindMethodFormat;      // "Unable to find method %s in [%s]%s.%s"
extern const char* const kUnableToFindCorlibTypeFormat;  // "Unable to find corlib type %s.%s"
extern const char* const kUnableToFindCorlibMethodFormat; // "Unable to find method %s in corlib %s.%s"

// A class name may name a nested type with '/' between the enclosing and nested names, to any depth.
ManagedClass* FindManagedClass(const char* assemblyName, const char* nameSpace, const char* className);
ManagedClass* FindManagedClassOrLog(const char* assemblyName, const char* nameSpace, const char* className);
// The first method of the class with that name and any parameter count.
ManagedMethod* FindManagedMethodInClass(ManagedClass* klass, const char* methodName);
ManagedMethod* FindManagedMethodInAssembly(const char* assemblyName, const char* nameSpace, const char* className,
                                           const char* methodName);
ManagedMethod* FindManagedMethodInAssemblyOrLog(const char* assemblyName, const char* nameSpace, const char* className,
                                                const char* methodName);
inline ManagedMethod* FindManagedMethodInTopLevelClass(const char* assemblyName, const char* nameSpace,
                                                       const char* className, const char* methodName)
{
    return FindManagedMethodInAssembly(assemblyName, nameSpace, className, methodName);
}
void ReportMissingCorlibClass(const char* className, const char* nameSpace);
ManagedMethod* FindCorlibMethod(const char* nameSpace, const char* className, const char* methodName);

struct CorlibManagedClasses
{
    ManagedImage* engineImage = nullptr;
    ManagedClass* enumClass = nullptr;
    ManagedClass* iEnumerator = nullptr;
    ManagedClass* object = nullptr;
    ManagedClass* type = nullptr;
    ManagedClass* valueType = nullptr;
    ManagedClass* attribute = nullptr;
    ManagedClass* fixedBufferAttribute = nullptr;
    ManagedClass* intPtr = nullptr;
    ManagedClass* uInt16 = nullptr;
    ManagedClass* uInt32 = nullptr;
    ManagedClass* uInt64 = nullptr;
    ManagedClass* int16 = nullptr;
    ManagedClass* int32 = nullptr;
    ManagedClass* int64 = nullptr;
    ManagedClass* boolean = nullptr;
    ManagedClass* multicastDelegate = nullptr;
    ManagedClass* attributeUsageAttribute = nullptr;
    ManagedClass* hashtable = nullptr;
    ManagedClass* arrayList = nullptr;
    ManagedClass* dateTime = nullptr;
    ManagedClass* iDictionary = nullptr;
    ManagedClass* iList = nullptr;
    ManagedClass* sByte = nullptr;
    ManagedClass* byte = nullptr;
    ManagedClass* charClass = nullptr;
    ManagedClass* string = nullptr;
    ManagedClass* single = nullptr;
    ManagedClass* singleArray = nullptr;
    ManagedClass* doubleClass = nullptr;
    ManagedMethod* iEnumeratorMoveNext = nullptr;
    ManagedMethod* iEnumeratorGetCurrent = nullptr;
    ManagedMethod* iDisposableDispose = nullptr;

    // Members 2 to 33; a missing class or method is reported and left null, the fill goes on.
    void Fill();
    void Clear() { *this = CorlibManagedClasses(); }
};
static_assert(sizeof(CorlibManagedClasses) == 33 * sizeof(void*), "33 one-word handles");

// The MonoManager's table.
CorlibManagedClasses& GetCorlibManagedClasses();

typedef void (*ManagedClassCacheCallback)();
// A pair registered again runs once per pass; the 129th distinct function is refused and reported.
void RegisterManagedClassCacheCallbacks(ManagedClassCacheCallback load, ManagedClassCacheCallback clear);
// After each loading of the assemblies: the load callbacks, the engine image, the corlib table, the slots.
void LoadManagedClassCaches(CorlibManagedClasses& corlib);
// Before the assemblies are unloaded: the slots, the clear callbacks, then the corlib table.
void ClearManagedClassCaches(CorlibManagedClasses& corlib);
// Hooks of the later class caches (the engine table and the per-class slots), installed by their owners.
struct ManagedClassCacheHooks
{
    ManagedClass* (*engineObjectClass)() = nullptr; // TolvoEngine.Object from the engine table
    void (*loadAllSlots)() = nullptr;
    void (*clearAllSlots)() = nullptr;
};
ManagedClassCacheHooks& GetManagedClassCacheHooks();

// True for corlib's "Dictionary`2" exactly.
bool IsGenericDictionaryClass(ManagedClass* klass);
