// The one way native code calls managed methods: a fixed list of up to 12 typed arguments and a prepared
// invocation with its method, target, log context and exception policy. A managed exception never escapes:
// it lands in the caller's slot (logged unless the invocation says otherwise) and the call answers the
// neutral result (false, 0, 0.0, empty string, null). A null method (a failed lookup) is never handed to the
// runtime: every invoker reports kInvokeNullFunctionMessage and answers the neutral result.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"

// "Failed to call function because it was null"
extern const char* const kInvokeNullFunctionMessage;
// "Failed to call instance function %s because the no object was provided"
extern const char* const kInvokeInstanceWithoutObjectFormat;
// "Failed to call static function %s because an object was provided"
extern const char* const kInvokeStaticWithObjectFormat;
// Reported when an invocation whose argument list overflowed is called.
extern const char* const kInvokeTooManyArgumentsFormat;

enum ManagedArgumentKind : int32_t
{
    kManagedArgumentBoolean = 0,
    kManagedArgumentInt32 = 1,
    kManagedArgumentSingle = 2,
    kManagedArgumentDouble = 3,
    kManagedArgumentString = 4,
    kManagedArgumentObject = 5,
    kManagedArgumentStruct = 6,
    kManagedArgumentArray = 7,
    kManagedArgumentEnum = 8,
    kManagedArgumentInt64 = 9,
    kManagedArgumentIntPtr = 10,
    kManagedArgumentUInt64 = 11,
    kManagedArgumentByReference = 12,
};

struct ManagedArgumentList
{
    static constexpr int32_t kMaxArguments = 12;

    ManagedArgumentList();
    // A copy points into its own storage (never into the list it was copied from).
    ManagedArgumentList(const ManagedArgumentList& other) : ManagedArgumentList() { CopyFrom(other); }
    ManagedArgumentList& operator=(const ManagedArgumentList& other)
    {
        CopyFrom(other);
        return *this;
    }
    // Stored kinds keep a copy in the list's own slot; direct kinds pass the given reference or address.
    void AddBoolean(bool value);
    void AddInt32(int32_t value);
    void AddSingle(float value);
    void AddDouble(double value);
    void AddCString(const char* utf8);
    void AddObject(ManagedObject* object);
    void AddPointer(void* structAddress);
    void AddArray(ManagedArray array);
    void AddFourByteValue(int32_t enumValue);
    void AddTwoWords(uint32_t low, uint32_t high);
    void AddRawPointerValue(intptr_t value);
    void AddTwoWordsKind11(uint32_t low, uint32_t high);
    void AddByReference(void* address);

    int32_t GetCount() const { return m_Count; }
    ManagedArgumentKind GetKind(int32_t index) const { return static_cast<ManagedArgumentKind>(m_Kinds[index]); }
    void** GetArgumentPointers() { return m_Pointers; }
    // True once a thirteenth argument was refused; such a list is never invoked.
    bool HasOverflowed() const { return m_Overflowed; }

    void TrimToParameterCount(ManagedMethod* method);
    // Parameter count equal and every Object argument's class is the parameter's class or derives from it;
    // a null Object argument matches reference-type parameters only.
    bool MatchesMethod(ManagedMethod* method) const;
    void CopyConstruct(const ManagedArgumentList& other) { CopyFrom(other); }
    void CopyFrom(const ManagedArgumentList& other);

private:
    void AppendStored(ManagedArgumentKind kind, const void* value, uint32_t size);
    void AppendDirect(ManagedArgumentKind kind, void* pointer);
    bool Reserve();

    uint64_t m_Slots[kMaxArguments];
    void* m_Pointers[kMaxArguments];
    int32_t m_Kinds[kMaxArguments];
    int32_t m_Count;
    bool m_Overflowed;
};

struct ManagedInvocation
{
    ManagedArgumentList m_Arguments;
    ManagedMethod* m_Method = nullptr;
    ManagedObject* m_Target = nullptr;
    int32_t m_LogContext = 0;
    bool m_LogExceptions = true;

    explicit ManagedInvocation(ManagedMethod* method) : m_Method(method) {}
    ManagedInvocation(ManagedObject* object, ManagedMethod* method) : m_Method(method), m_Target(object) {}
    static ManagedInvocation ManagedInvocationWithObject(ManagedObject* object, ManagedMethod* method)
    {
        return ManagedInvocation(object, method);
    }
    // The first method of the object's class with that name and any parameter count.
    static ManagedInvocation ManagedInvocationByName(ManagedObject* object, const char* methodName);
    // A static call of the first method of that name in a top-level class of a loaded assembly.
    static ManagedInvocation ManagedInvocationInAssembly(const char* assemblyName, const char* nameSpace,
                                                         const char* className, const char* methodName);

    ManagedArgumentList& Arguments() { return m_Arguments; }
    void AdjustArgumentCount() { m_Arguments.TrimToParameterCount(m_Method); }

    // Each takes the caller's exception slot (null: a local one).
    void InvokeVoid(ManagedException* exception = nullptr);
    bool InvokeBoolean(ManagedException* exception = nullptr);
    int32_t InvokeInt32(ManagedException* exception = nullptr);
    float InvokeFloat(ManagedException* exception = nullptr);
    CoreString InvokeString(ManagedException* exception = nullptr);
    ManagedObject* InvokeObject(ManagedException* exception = nullptr);
    ManagedObject* InvokeSystemType(ManagedException* exception = nullptr) { return InvokeObject(exception); }
    ManagedArray InvokeArray(ManagedException* exception = nullptr);
    ManagedString InvokeManagedString(ManagedException* exception = nullptr);
    ManagedObject* InvokeClassObject(ManagedException* exception = nullptr) { return InvokeObject(exception); }
    // InvokeObject after checking the method, the arguments and the target.
    ManagedObject* InvokeChecked(ManagedException* exception = nullptr);

private:
    // The raw call; null when it threw (exception stored and logged per policy) or was refused.
    ManagedObject* Invoke(ManagedException* exception, bool* threw);
    // The boxed value result read after the object header; zero when there is none.
    template <class T>
    T UnboxedResult(ManagedException* exception);
};
