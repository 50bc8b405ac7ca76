// `RuntimeInitializeOnLoadManager` (class 300, game-manager slot 18): the managed static methods the build
// marked to run on load, already ordered, and their running around the first scene load: the engine's own
// lists first, the "before" lists when a load's objects are integrated, the "after" lists when it completes.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Strings/CoreString.h"

class AwakeQueue;

// Reported once per bad entry: a list entry or a stored index that names nothing.
extern const char* const kInitializeOnLoadBadIndexFormat;

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)

    struct ClassInfo
    {
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        CoreString m_ClassName;
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsTolvoClass = false;

        static const char* GetTypeString() { return "ClassInfo"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
            serializer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
            serializer.Transfer(m_ClassName, "m_ClassName");
            serializer.Transfer(m_NumOfMethods, "m_NumOfMethods");
            serializer.Transfer(m_MethodIndex, "m_MethodIndex");
            serializer.Transfer(m_IsTolvoClass, "m_IsTolvoClass");
            serializer.Align();
        }
    };
    struct ClassMethodInfo
    {
        int32_t m_ClassIndex = 0;
        CoreString m_MethodName;
        int32_t m_OrderNumber = 0;

        static const char* GetTypeString() { return "ClassMethodInfo"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(m_ClassIndex, "m_ClassIndex");
            serializer.Transfer(m_MethodName, "m_MethodName");
            serializer.Transfer(m_OrderNumber, "m_OrderNumber");
        }
    };

    RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    static void RegisterClass(const char* module);
    // Registers, and removes, the objects-integrated entry (engine callback array 5).
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(int) override {}

    // Invokes the listed methods (indices into m_ClassMethodInfos) in list order; missing classes and methods
    // are skipped silently, bad indices are skipped and reported once.
    void ExecuteMethods(const std::vector<int32_t>& list);
    void ExecuteInitializeOnLoad(bool before);
    static void OnObjectsIntegrated(int32_t loadValue, AwakeQueue& queue, int32_t loadMode);

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_AssemblyNames, "m_AssemblyNames");
        serializer.Transfer(m_NamespaceNames, "m_NamespaceNames");
        serializer.Align();
        serializer.Transfer(m_ClassInfos, "m_ClassInfos");
        serializer.Align();
        serializer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
        serializer.Align();
        serializer.Transfer(m_BeforeTolvoMethodExecutionOrders, "m_BeforeTolvoMethodExecutionOrders");
        serializer.Transfer(m_AfterTolvoMethodExecutionOrders, "m_AfterTolvoMethodExecutionOrders");
        serializer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
        serializer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
        serializer.Align();
    }

    std::vector<CoreString> m_AssemblyNames;
    std::vector<CoreString> m_NamespaceNames;
    std::vector<ClassInfo> m_ClassInfos;
    std::vector<ClassMethodInfo> m_ClassMethodInfos;
    std::vector<int32_t> m_BeforeTolvoMethodExecutionOrders;
    std::vector<int32_t> m_AfterTolvoMethodExecutionOrders;
    std::vector<int32_t> m_BeforeMethodExecutionOrders;
    std::vector<int32_t> m_AfterMethodExecutionOrders;
};

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
