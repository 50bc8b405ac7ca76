// Support for the tests, the benchmark and the fuzz target of managed-field serialization: the runtime started
// once with the serialization test assembly loaded, the GUI module's interface installed with the test
// assembly's GUIStyle, the built-in back ends registered, and a writer of binary streams in either byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Modules/IMGUI/GUIStyle.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoRuntimeTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

inline constexpr const char* kSerializationTestsAssembly = "TolvoSerializationTests.dll";
inline constexpr const char* kSerializationTestsNamespace = "TolvoSerializationTests";

// The module's interface with the test assembly's GUIStyle class.
class TestIMGUIModule : public IMGUIModule
{
public:
    ManagedClass* GetGUIStyleClass() override
    {
        return FindManagedClass(kSerializationTestsAssembly, kSerializationTestsNamespace, "GUIStyle");
    }
};

inline TestIMGUIModule& GetTestIMGUIModule()
{
    static TestIMGUIModule s_Module;
    return s_Module;
}

inline void* CreateTestNativeGUIStyle()
{
    return GetTestIMGUIModule().CreateGUIStyle();
}

// Registers the back ends again, as each assembly load does.
inline void ReregisterManagedBackEnds()
{
    ClearManagedBackEnds();
    RegisterBuiltinManagedBackEnds();
}

inline bool StartManagedFieldsRuntime()
{
    static const bool s_Started = [] {
        MonoTestExtraAssemblies().push_back({kSerializationTestsAssembly, 4});
        if (!StartMonoRuntimeForTests())
            return false;
        RegisterInternalCall("TolvoSerializationTests.GUIStyle::CreateNative",
                             reinterpret_cast<const void*>(&CreateTestNativeGUIStyle));
        SetIMGUIModuleInterface(&GetTestIMGUIModule());
        ReregisterManagedBackEnds();
        return true;
    }();
    return s_Started;
}

inline ManagedClass* SerializationTestClass(const char* name)
{
    return FindManagedClass(kSerializationTestsAssembly, kSerializationTestsNamespace, name);
}

// A field of a managed object, read or written as raw bytes.
template <class T>
T GetFieldValue(ManagedObject* object, const char* name)
{
    ManagedField* field = GetManagedClassFieldByName(GetManagedObjectClass(object), name);
    T value{};
    std::memcpy(&value, reinterpret_cast<char*>(object) + GetManagedFieldOffset(field), sizeof(T));
    return value;
}

template <class T>
void SetFieldValue(ManagedObject* object, const char* name, const T& value)
{
    ManagedField* field = GetManagedClassFieldByName(GetManagedObjectClass(object), name);
    std::memcpy(reinterpret_cast<char*>(object) + GetManagedFieldOffset(field), &value, sizeof(T));
}

// The bytes of a stream in the machine's byte order, or byte-reversed (the swapped reader's stream).
class ManagedFieldStream
{
public:
    explicit ManagedFieldStream(bool swapped = false) : m_Swapped(swapped) {}

    template <class T>
    ManagedFieldStream& Put(T value)
    {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            m_Bytes.push_back(raw[m_Swapped ? sizeof(T) - 1 - i : i]);
        return *this;
    }
    ManagedFieldStream& Byte(uint8_t value)
    {
        m_Bytes.push_back(value);
        return *this;
    }
    ManagedFieldStream& Align()
    {
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back(0);
        return *this;
    }
    ManagedFieldStream& String(const std::string& text)
    {
        Put<int32_t>(static_cast<int32_t>(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return Align();
    }
    // An InstanceID and the 8 bytes after it.
    ManagedFieldStream& Reference(int32_t id)
    {
        Put<int32_t>(id);
        return Put<int64_t>(0x5A5A5A5A5A5A5A5ALL);
    }
    template <class T>
    ManagedFieldStream& Values(std::initializer_list<T> values)
    {
        for (T value : values)
            Put<T>(value);
        return *this;
    }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    bool IsSwapped() const { return m_Swapped; }

private:
    std::vector<uint8_t> m_Bytes;
    bool m_Swapped;
};
