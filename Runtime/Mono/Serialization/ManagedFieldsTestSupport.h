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
    // An InstanceID and the 8 bytes after it (a pattern the readers ignore; the writer writes zeros).
    ManagedFieldStream& Reference(int32_t id)
    {
        Put<int32_t>(id);
        return Put<int64_t>(m_PathFill);
    }
    // References written from here on carry zeros after the id, as the writer writes them.
    ManagedFieldStream& ZeroReferencePaths()
    {
        m_PathFill = 0;
        return *this;
    }
    ManagedFieldStream& Curve(int keys)
    {
        Put<int32_t>(keys);
        for (int k = 0; k < keys; ++k)
            Values<float>({float(k), float(k) * 2, 0.5f, -0.5f}).Put<int32_t>(0).Values<float>({0.25f, 0.75f});
        return Align().Values<int32_t>({0, 1, 4});
    }
    ManagedFieldStream& Gradient(uint8_t colorKeys, uint8_t alphaKeys)
    {
        for (int k = 0; k < 8; ++k)
            Values<float>({0.1f * k, 0.2f, 0.3f, 0.4f});
        for (int k = 0; k < 16; ++k)
            Put<uint16_t>(static_cast<uint16_t>(k * 1000));
        return Put<int32_t>(1).Byte(colorKeys).Byte(alphaKeys).Align();
    }
    ManagedFieldStream& Style(const std::string& name)
    {
        String(name);
        for (int state = 0; state < 8; ++state)
            Reference(0).Values<float>({1, 0.5f, 0.25f, 1});
        for (int offset = 0; offset < 4; ++offset)
            Values<int32_t>({offset, 2, 3, 4});
        Reference(0).Values<int32_t>({14, 1, 4}).Byte(1).Byte(0).Align().Values<int32_t>({1, 2});
        return Values<float>({3, 4, 50, 60}).Byte(0).Byte(1).Align();
    }
    // One value of every row, in the field order of the test class "AllRows"; its reference holds referenceID.
    ManagedFieldStream& AllRows(int32_t referenceID, uint8_t gradientColorKeys = 1, uint8_t gradientAlphaKeys = 0)
    {
        Put<int32_t>(-5).Byte(1).Align().Put<float>(2.5f).String("h\xC3\xA9llo");
        Values<float>({1, 2, 3}).Values<int32_t>({4, 5, 6}).Values<float>({7, 8}).Values<int32_t>({9, 10});
        Values<float>({0.1f, 0.2f, 0.3f, 0.4f}).Values<float>({0.5f, 0.6f, 0.7f, 0.8f});
        Values<float>({1, 2, 3, 4, 5, 6}).Values<int32_t>({-1, -2, -3, 4, 5, 6});
        Byte(200).Align().Put<int16_t>(-300).Align().Put<int64_t>(-1234567890123LL).Put<uint16_t>(0x263A).Align();
        Values<float>({9, 8, 7, 6}).Values<float>({1, 1, 2, 2}).Values<int32_t>({3, 3, 4, 4});
        for (int k = 0; k < 16; ++k)
            Put<float>(static_cast<float>(k));
        Byte(1).Byte(2).Byte(3).Byte(4).Put<uint32_t>(0x80000001u).Put<int32_t>(77).Align();
        Curve(2);
        Gradient(gradientColorKeys, gradientAlphaKeys);
        Values<int32_t>({1, 2, 3, 4});
        Byte(0xFF).Align().Put<uint16_t>(65000).Align().Put<uint32_t>(4000000000u).Put<uint64_t>(0xFEDCBA9876543210ULL);
        Put<double>(-0.125);
        Style("Box");
        return Reference(referenceID);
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
    int64_t m_PathFill = 0x5A5A5A5A5A5A5A5ALL;
};
