// EngineManagedClasses: the handles on the classes and methods of "TolvoEngine.CoreModule.dll" that native
// code uses, built from EngineManagedClassesTable.h in one pass of lookups on first request and after every
// load of the game's assemblies, freed before they are unloaded. The invokers through which native code calls
// the table's managed methods follow from the same data: each either hands a thrown exception to the caller's
// slot or logs it, and answers the neutral result.
#pragma once

#include <cstdint>

#include "Runtime/Mono/EngineManagedClassesTable.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Strings/CoreString.h"

extern const char* const kEngineManagedClassesAssembly; // "TolvoEngine.CoreModule.dll"

enum EngineManagedClassLookup : int32_t
{
    kEngineLookupRequiredClass,
    kEngineLookupOptionalClass,
    kEngineLookupRequiredMethod,
    kEngineLookupOptionalMethod,
};

enum EngineManagedClassIndex : int32_t
{
#define TOLVO_ENGINE_CLASS_ENUM(identifier, lookup, nameSpace, className, methodName) kEngineClass_##identifier,
    TOLVO_ENGINE_MANAGED_CLASSES(TOLVO_ENGINE_CLASS_ENUM)
#undef TOLVO_ENGINE_CLASS_ENUM
    kEngineManagedClassCount
};
static_assert(kEngineManagedClassCount == 317, "317 entries");
static_assert(kEngineClass_Application_CallLogCallback == 22 && kEngineClass_ExposedReference_1 == 214 &&
                  kEngineClass_YieldInstruction == 316 && kEngineClass_EarlyUpdate == 73,
              "table positions are fixed");

struct EngineManagedClassDeclaration
{
    EngineManagedClassLookup lookup;
    const char* nameSpace;
    const char* className; // "Enclosing/Nested" for a nested class
    const char* methodName; // null for a class entry
};
extern const EngineManagedClassDeclaration kEngineManagedClassDeclarations[kEngineManagedClassCount];

struct EngineManagedClasses;

// Builds the table (and registers its load and clear callbacks once) when none exists; never null.
EngineManagedClasses* GetEngineManagedClasses();
// Null while no table exists (before the first request, after a clear pass).
EngineManagedClasses* GetEngineManagedClassesOrNull();
// The class-cache load and clear callbacks. A request during the build receives the partly filled table.
void BuildEngineManagedClasses();
void FreeEngineManagedClasses();

// At the domain's set-up, before any other class-cache callback (later load callbacks read the table; no
// assembly is loaded yet, so nothing is built here): the table's callbacks, and the engine image of the
// corlib table taken from the table's TolvoEngine.Object.
void InstallEngineManagedClasses();
// The assembly the build looks in (null: the core module); tests point it at an assembly lacking the classes.
void SetEngineManagedClassesAssembly(const char* assemblyName);
// TolvoEngine.Object from the table (the engine image of the corlib table comes from its class).
ManagedClass* GetEngineManagedObjectClass();
// The method at a position of the process-wide table, built first when none exists.
ManagedMethod* GetEngineManagedMethod(EngineManagedClassIndex index);

// ---- Invokers ---------------------------------------------------------------------------------------------

// Argument kinds: the native parameter each takes and how it enters the argument list.
struct EngineArgBool
{
    typedef bool Param;
    static void Add(ManagedArgumentList& list, bool value) { list.AddBoolean(value); }
};
struct EngineArgInt32
{
    typedef int32_t Param;
    static void Add(ManagedArgumentList& list, int32_t value) { list.AddInt32(value); }
};
struct EngineArgValue32
{
    typedef int32_t Param;
    static void Add(ManagedArgumentList& list, int32_t value) { list.AddFourByteValue(value); }
};
struct EngineArgPointer
{
    typedef const void* Param;
    static void Add(ManagedArgumentList& list, const void* value)
    {
        list.AddRawPointerValue(reinterpret_cast<intptr_t>(value));
    }
};
struct EngineArgString
{
    typedef const CoreString& Param;
    static void Add(ManagedArgumentList& list, const CoreString& value) { list.AddCString(value.c_str()); }
};
struct EngineArgObject
{
    typedef ManagedObject* Param;
    static void Add(ManagedArgumentList& list, ManagedObject* value) { list.AddObject(value); }
};
struct EngineArgArray
{
    typedef ManagedArray Param;
    static void Add(ManagedArgumentList& list, ManagedArray value) { list.AddArray(value); }
};
struct EngineArgStructPointer
{
    typedef void* Param;
    static void Add(ManagedArgumentList& list, void* value) { list.AddPointer(value); }
};
struct EngineArgValue64
{
    typedef int64_t Param;
    static void Add(ManagedArgumentList& list, int64_t value)
    {
        const uint64_t bits = static_cast<uint64_t>(value);
        list.AddTwoWords(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
    }
};
struct EngineArgValue64Kind11
{
    typedef int64_t Param;
    static void Add(ManagedArgumentList& list, int64_t value)
    {
        const uint64_t bits = static_cast<uint64_t>(value);
        list.AddTwoWordsKind11(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
    }
};
struct EngineArgOut
{
    typedef ManagedObject** Param;
    static void Add(ManagedArgumentList& list, ManagedObject** value) { list.AddByReference(value); }
};

// Result kinds: the native result, the neutral answer and the invocation call.
struct EngineResultNone
{
    typedef void Type;
    static void Neutral() {}
    static void Invoke(ManagedInvocation& invocation, ManagedException* exception) { invocation.InvokeVoid(exception); }
};
struct EngineResultBool
{
    typedef bool Type;
    static bool Neutral() { return false; }
    static bool Invoke(ManagedInvocation& invocation, ManagedException* exception)
    {
        return invocation.InvokeBoolean(exception);
    }
};
struct EngineResultInt32
{
    typedef int32_t Type;
    static int32_t Neutral() { return 0; }
    static int32_t Invoke(ManagedInvocation& invocation, ManagedException* exception)
    {
        return invocation.InvokeInt32(exception);
    }
};
struct EngineResultObject
{
    typedef ManagedObject* Type;
    static ManagedObject* Neutral() { return nullptr; }
    static ManagedObject* Invoke(ManagedInvocation& invocation, ManagedException* exception)
    {
        return invocation.InvokeSystemType(exception);
    }
};
struct EngineResultArray
{
    typedef ManagedArray Type;
    static ManagedArray Neutral() { return nullptr; }
    static ManagedArray Invoke(ManagedInvocation& invocation, ManagedException* exception)
    {
        return invocation.InvokeArray(exception);
    }
};
struct EngineResultString
{
    typedef CoreString Type;
    static CoreString Neutral() { return CoreString(); }
    static CoreString Invoke(ManagedInvocation& invocation, ManagedException* exception)
    {
        return invocation.InvokeString(exception);
    }
};

// One invoker: the method at Position of the process-wide table, called with its arguments in order. With an
// exception slot the exception lands there unlogged; without one it is logged (no context object) and dropped.
// A null method entry (optional and absent, or required and logged as missing by the build) is never
// invoked: the answer is the neutral result.
template <EngineManagedClassIndex Position, bool Instance, class Result, class... Args>
struct EngineManagedInvoker
{
    typename Result::Type operator()(typename Args::Param... args, ManagedException* exception = nullptr) const
        requires(!Instance)
    {
        return Call(nullptr, args..., exception);
    }
    typename Result::Type operator()(ManagedObject* target, typename Args::Param... args,
                                     ManagedException* exception = nullptr) const
        requires(Instance)
    {
        return Call(target, args..., exception);
    }

private:
    static typename Result::Type Call(ManagedObject* target, typename Args::Param... args,
                                      ManagedException* exception)
    {
        ManagedMethod* method = GetEngineManagedMethod(Position);
        if (method == nullptr)
            return Result::Neutral();
        ManagedInvocation invocation =
            Instance ? ManagedInvocation::ManagedInvocationWithObject(target, method) : ManagedInvocation(method);
        (Args::Add(invocation.Arguments(), args), ...);
        ManagedException local = nullptr;
        if (exception != nullptr)
        {
            invocation.m_LogExceptions = false;
            *exception = nullptr;
            return Result::Invoke(invocation, exception);
        }
        return Result::Invoke(invocation, &local);
    }
};

#define TOLVO_ENGINE_INVOKER_TYPE(identifier, target, result, ...)                                               \
    EngineManagedInvoker<kEngineClass_##identifier, TOLVO_ENGINE_INVOKER_IS_##target, EngineResult##result      \
                             TOLVO_ENGINE_INVOKER_ARGS __VA_ARGS__>
#define TOLVO_ENGINE_INVOKER_IS_Static false
#define TOLVO_ENGINE_INVOKER_IS_Instance true
// (A, B, ...) -> , EngineArgA, EngineArgB, ...
#define TOLVO_ENGINE_INVOKER_ARGS(...) TOLVO_ENGINE_INVOKER_ARGS_N(__VA_ARGS__ __VA_OPT__(, ) 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)(__VA_ARGS__)
#define TOLVO_ENGINE_INVOKER_ARGS_N(...) TOLVO_ENGINE_INVOKER_PICK(__VA_ARGS__)
#define TOLVO_ENGINE_INVOKER_PICK(a1, a2, a3, a4, a5, a6, a7, a8, a9, n, ...) TOLVO_ENGINE_INVOKER_ARGS_##n
#define TOLVO_ENGINE_INVOKER_ARGS_0()
#define TOLVO_ENGINE_INVOKER_ARGS_1(a) , EngineArg##a
#define TOLVO_ENGINE_INVOKER_ARGS_2(a, b) , EngineArg##a, EngineArg##b
#define TOLVO_ENGINE_INVOKER_ARGS_3(a, b, c) , EngineArg##a, EngineArg##b, EngineArg##c
#define TOLVO_ENGINE_INVOKER_ARGS_4(a, b, c, d) , EngineArg##a, EngineArg##b, EngineArg##c, EngineArg##d
#define TOLVO_ENGINE_INVOKER_ARGS_5(a, b, c, d, e) TOLVO_ENGINE_INVOKER_ARGS_4(a, b, c, d), EngineArg##e
#define TOLVO_ENGINE_INVOKER_ARGS_6(a, b, c, d, e, f) TOLVO_ENGINE_INVOKER_ARGS_5(a, b, c, d, e), EngineArg##f
#define TOLVO_ENGINE_INVOKER_ARGS_7(a, b, c, d, e, f, g) TOLVO_ENGINE_INVOKER_ARGS_6(a, b, c, d, e, f), EngineArg##g
#define TOLVO_ENGINE_INVOKER_ARGS_8(a, b, c, d, e, f, g, h)                                                      \
    TOLVO_ENGINE_INVOKER_ARGS_7(a, b, c, d, e, f, g), EngineArg##h
#define TOLVO_ENGINE_INVOKER_ARGS_9(a, b, c, d, e, f, g, h, i)                                                   \
    TOLVO_ENGINE_INVOKER_ARGS_8(a, b, c, d, e, f, g, h), EngineArg##i

// The operations on the table object (which, as the callers' handle, is not read: every invoker reads the
// process-wide table) and the free functions of the same names.
struct EngineManagedInvokers
{
#define TOLVO_ENGINE_INVOKER_MEMBER(identifier, target, result, args)                                           \
    static constexpr TOLVO_ENGINE_INVOKER_TYPE(identifier, target, result, args) Invoke_##identifier{};
    TOLVO_ENGINE_MANAGED_INVOKERS(TOLVO_ENGINE_INVOKER_MEMBER)
#undef TOLVO_ENGINE_INVOKER_MEMBER
};

// Each entry is a ManagedClass or ManagedMethod handle by its declaration; null when not found.
struct EngineManagedClasses : EngineManagedInvokers
{
    void* m_Entries[kEngineManagedClassCount];

    ManagedClass* GetClass(EngineManagedClassIndex index) const { return static_cast<ManagedClass*>(m_Entries[index]); }
    ManagedMethod* GetMethod(EngineManagedClassIndex index) const
    {
        return static_cast<ManagedMethod*>(m_Entries[index]);
    }
};

#define TOLVO_ENGINE_INVOKER_FREE(identifier, target, result, args)                                             \
    inline constexpr TOLVO_ENGINE_INVOKER_TYPE(identifier, target, result, args) Invoke_##identifier{};
TOLVO_ENGINE_MANAGED_INVOKERS(TOLVO_ENGINE_INVOKER_FREE)
#undef TOLVO_ENGINE_INVOKER_FREE

// The method entries that have an invoker, in table order (for the manifest test).
extern const EngineManagedClassIndex kEngineManagedInvokerPositions[];
extern const int32_t kEngineManagedInvokerCount;
