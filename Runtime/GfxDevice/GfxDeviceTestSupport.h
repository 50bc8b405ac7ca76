// Test helper: the recording test device. A null device that records every slot called, with its arguments as
// text, answers scripted results per slot name, runs scripted hooks on a call, and installs itself as the main
// device for its lifetime. Call-sequence tests of the device's users and the comparison of threading modes use
// it; every override is expanded from the slot list.
#pragma once

#include <any>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"

// The text a recorded argument is written as: flags 0/1, numbers in full precision, texts as they are, pointers
// as "null" or their address, matrices and rectangles as their elements in braces, other records as "{}".
template <class T>
std::string GfxRecordText(const T& value)
{
    char buffer[64];
    if constexpr (std::is_same_v<T, bool>)
        return value ? "1" : "0";
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        return std::to_string(static_cast<long long>(value));
    else if constexpr (std::is_floating_point_v<T>)
    {
        std::snprintf(buffer, sizeof(buffer), "%.9g", double(value));
        return buffer;
    }
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
        return value != nullptr ? std::string(value) : std::string("null");
    else if constexpr (std::is_pointer_v<T> || std::is_function_v<std::remove_pointer_t<T>>)
    {
        if (value == nullptr)
            return "null";
        std::snprintf(buffer, sizeof(buffer), "%p", reinterpret_cast<const void*>(value));
        return buffer;
    }
    else if constexpr (std::is_same_v<T, Matrix4x4f>)
    {
        std::string text = "{";
        for (int i = 0; i < 16; ++i)
            text += (i != 0 ? " " : "") + GfxRecordText(value.m_Data[i]);
        return text + "}";
    }
    else if constexpr (std::is_same_v<T, RectInt>)
        return "{" + std::to_string(value.x) + " " + std::to_string(value.y) + " " + std::to_string(value.width) +
               " " + std::to_string(value.height) + "}";
    else
        return "{}";
}

class RecordingGfxDevice : public NullGfxDevice
{
public:
    struct Call
    {
        int32_t slot; // -1 for the frame driver's hooks outside the slot list
        std::string name;
        std::vector<std::string> arguments;
    };

    explicit RecordingGfxDevice(bool install = true) : m_Installed(install), m_Previous(GetGfxDevicePtr())
    {
        if (install)
            SetGfxDevice(this);
    }
    ~RecordingGfxDevice() override
    {
        if (m_Installed && GetGfxDevicePtr() == this)
            SetGfxDevice(m_Previous);
    }

    // Every call as "Name argument argument ...", in order.
    std::vector<std::string> calls;
    std::vector<Call> records;
    GfxPresentTiming presentTiming = kPresentBeforeUpdate;

    // The result a slot answers from now on, in place of the null device's.
    template <class T>
    void Answer(const std::string& name, T value)
    {
        m_Answers[name] = value;
    }
    void ForgetAnswer(const std::string& name) { m_Answers.erase(name); }
    // Runs after the slot is recorded and before it answers.
    void OnCall(const std::string& name, std::function<void()> hook) { m_Hooks[name] = std::move(hook); }
    void ClearCalls()
    {
        calls.clear();
        records.clear();
    }
    std::vector<std::string> CallsNamed(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call == name || call.rfind(name + " ", 0) == 0)
                out.push_back(call);
        return out;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Call& call : records)
            out.push_back(call.name);
        return out;
    }

    // Immediate-mode primitives rebuilt from the recorded calls.
    struct Vertex
    {
        float u, v, x, y;
    };
    struct Quad
    {
        int32_t pass = 0;
        float color[4] = {};
        std::vector<Vertex> vertices;
    };
    std::vector<Quad> Quads() const
    {
        std::vector<Quad> quads;
        float u = 0.0f, v = 0.0f;
        for (const Call& call : records)
        {
            const std::vector<std::string>& a = call.arguments;
            if (call.name == "ImmediateBegin")
            {
                quads.emplace_back();
                quads.back().pass = std::stoi(a[1]);
            }
            else if (call.name == "ImmediateColor" && !quads.empty())
                for (int i = 0; i < 4; ++i)
                    quads.back().color[i] = std::stof(a[i]);
            else if (call.name == "ImmediateTexCoordAll")
                u = std::stof(a[0]), v = std::stof(a[1]);
            else if (call.name == "ImmediateVertex" && !quads.empty())
                quads.back().vertices.push_back({u, v, std::stof(a[0]), std::stof(a[1])});
        }
        return quads;
    }

#define TOLVO_GFX_RECORD_SLOT(slot, command, route, base, value, Result, Name, Parameters, Arguments)           \
    Result Name Parameters override                                                                              \
    {                                                                                                            \
        Record(slot, #Name, GfxRecordArguments Arguments);                                                       \
        return Respond<Result>(#Name, [&]() -> Result { return NullGfxDevice::Name Arguments; });                \
    }
    TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_RECORD_SLOT)
    TOLVO_THREADABLE_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_RECORD_SLOT)
#undef TOLVO_GFX_RECORD_SLOT

    GfxPresentTiming GetPresentTiming() const override { return presentTiming; }
    void SetStereoActiveEye(int32_t eye) override { Record(-1, "SetStereoActiveEye", GfxRecordArguments(eye)); }
    void RecycleFinishedGPUFences() override { Record(-1, "RecycleFinishedGPUFences", {}); }

private:
    template <class... Arguments>
    static std::vector<std::string> GfxRecordArguments(const Arguments&... arguments)
    {
        return {GfxRecordText(arguments)...};
    }
    void Record(int32_t slot, const char* name, std::vector<std::string> arguments)
    {
        std::string text = name;
        for (const std::string& argument : arguments)
            text += " " + argument;
        calls.push_back(text);
        records.push_back({slot, name, std::move(arguments)});
        auto hook = m_Hooks.find(name);
        if (hook != m_Hooks.end())
            hook->second();
    }
    template <class Result, class Base>
    Result Respond(const char* name, Base&& base)
    {
        if constexpr (std::is_void_v<Result> || std::is_reference_v<Result>)
            return base();
        else
        {
            auto answer = m_Answers.find(name);
            if (answer != m_Answers.end())
                return std::any_cast<Result>(answer->second);
            return base();
        }
    }

    bool m_Installed;
    GfxDevice* m_Previous;
    std::map<std::string, std::any> m_Answers;
    std::map<std::string, std::function<void()>> m_Hooks;
};
