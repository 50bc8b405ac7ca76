// Test helpers of the graphics device: the recording test device, the recording Vulkan table and the lavapipe
// fixture.
//
// The recording test device. A null device that records every slot called, with its arguments as
// text, answers scripted results per slot name, runs scripted hooks on a call, and installs itself as the main
// device for its lifetime. Call-sequence tests of the device's users and the comparison of threading modes use
// it; every override is expanded from the slot list.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>

#include <any>
#include <cstring>
#include <deque>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/DynamicVertexBuffer.h"
#include "Runtime/GfxDevice/vulkan/VKContext.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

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

// The names alone of calls recorded as "name argument ...", in order, and how many of them carry one name.
inline std::vector<std::string> GfxRecordedNames(const std::vector<std::string>& calls)
{
    std::vector<std::string> out;
    for (const std::string& call : calls)
        out.push_back(call.substr(0, call.find(' ')));
    return out;
}
inline int GfxRecordedCount(const std::vector<std::string>& calls, const std::string& name)
{
    int count = 0;
    for (const std::string& call : GfxRecordedNames(calls))
        count += call == name ? 1 : 0;
    return count;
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

// Dynamic buffers for tests: every chunk is memory of its own (kept until the buffer goes), released chunks
// record the counts used, and drawn chunks are kept with their bytes.
class MemoryDynamicVertexBuffer : public DynamicVertexBuffer
{
public:
    struct Request
    {
        uint32_t vertexStride, vertexCount, indexStride, indexCount;
        int32_t topology;
    };
    struct Draw
    {
        int32_t topology;
        uint32_t channelMask;
        std::vector<uint8_t> vertexBytes;
        std::vector<uint16_t> indices;
        template <class Vertex>
        std::vector<Vertex> Vertices() const
        {
            std::vector<Vertex> out(vertexBytes.size() / sizeof(Vertex));
            if (!out.empty())
                std::memcpy(out.data(), vertexBytes.data(), out.size() * sizeof(Vertex));
            return out;
        }
    };
    std::vector<Request> requests;
    std::vector<Draw> draws;
    int released = 0;
    uint32_t releasedVertices = 0, releasedIndices = 0;
    bool refuse = false;
    bool invalidChunks = false; // IsChunkValid answers false (the chunk's frame has passed)

    bool GetChunk(uint32_t vertexStride, uint32_t vertexCount, uint32_t indexStride, uint32_t indexCount,
                  int32_t topology, DynamicVertexBufferChunk& out) override
    {
        requests.push_back({vertexStride, vertexCount, indexStride, indexCount, topology});
        if (refuse)
            return false;
        out = DynamicVertexBufferChunk();
        m_Storage.emplace_back(static_cast<size_t>(vertexStride) * vertexCount, uint8_t(0xCD));
        out.vertices = vertexCount != 0 ? m_Storage.back().data() : nullptr;
        m_Storage.emplace_back(static_cast<size_t>(indexStride) * indexCount, uint8_t(0xCD));
        out.indices = indexCount != 0 ? m_Storage.back().data() : nullptr;
        out.topology = topology;
        m_Strides[out.vertices] = vertexStride;
        return true;
    }
    void ReleaseChunk(DynamicVertexBufferChunk& chunk, uint32_t vertices, uint32_t indices) override
    {
        chunk.vertexCount = vertices;
        chunk.indexCount = indices;
        releasedVertices = vertices;
        releasedIndices = indices;
        ++released;
    }
    bool IsChunkValid(const DynamicVertexBufferChunk& chunk) const override
    {
        return !invalidChunks && (chunk.vertices != nullptr || chunk.indices != nullptr);
    }
    void AdvanceFrame(int32_t) override {}
    void DrawChunk(const DynamicVertexBufferChunk& chunk, uint32_t channelMask, uint32_t, uint32_t) override
    {
        const uint8_t* v = static_cast<const uint8_t*>(chunk.vertices);
        const uint16_t* i = static_cast<const uint16_t*>(chunk.indices);
        const size_t bytes = size_t(chunk.vertexCount) * m_Strides[chunk.vertices];
        draws.push_back(Draw{chunk.topology, channelMask, std::vector<uint8_t>(v, v + (v != nullptr ? bytes : 0)),
                             std::vector<uint16_t>(i, i + (i != nullptr ? chunk.indexCount : 0))});
    }

private:
    std::deque<std::vector<uint8_t>> m_Storage;
    std::map<const void*, uint32_t> m_Strides;
};

// A null device for geometry tests: buffer writes land in memory (unless refused) and their ends are kept
// with the sizes, the dynamic buffers are memory ones, and DrawBuffers keeps its ranges.
class MemoryGfxDevice : public NullGfxDevice
{
public:
    std::map<GfxBuffer*, std::vector<uint8_t>> memory;
    std::vector<std::pair<GfxBuffer*, uint32_t>> ends;
    bool refuseWrites = false;
    bool tessellationActive = false;
    MemoryDynamicVertexBuffer* buffers = nullptr;
    struct DrawCall
    {
        GfxBuffer* indexBuffer;
        int32_t indexFormat;
        std::vector<GfxDrawRange> ranges;
    };
    std::vector<DrawCall> drawCalls;

    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override
    {
        if (refuseWrites)
            return nullptr;
        std::vector<uint8_t>& bytes = memory[buffer];
        bytes.assign(size_t(offset) + size, 0);
        return bytes.data() + offset;
    }
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override { ends.push_back({buffer, bytesWritten}); }
    DynamicVertexBuffer* CreateDynamicBuffers() override { return buffers = new MemoryDynamicVertexBuffer(); }
    bool IsShaderActive(int32_t stage) override { return tessellationActive && (stage == 4 || stage == 5); }
    void DrawBuffers(GfxBuffer* indexBuffer, int32_t indexFormat, const GfxVertexStream*, int32_t,
                     const GfxDrawRange* ranges, int32_t rangeCount, VertexDeclaration*) override
    {
        drawCalls.push_back({indexBuffer, indexFormat, std::vector<GfxDrawRange>(ranges, ranges + rangeCount)});
    }
};

// Test helper: the process's command line for a test ("player" and the arguments given), cleared again when it
// goes.
class GfxTestCommandLine
{
public:
    ~GfxTestCommandLine() { SetupCommandLine(0, nullptr); }
    void Set(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "player");
        m_Storage = arguments;
        m_Argv.clear();
        for (std::string& argument : m_Storage)
            m_Argv.push_back(argument.data());
        m_Argv.push_back(nullptr);
        SetupCommandLine(int(m_Storage.size()), m_Argv.data());
    }
    // The arguments, "player" first (null-terminated).
    std::vector<char*>& Argv() { return m_Argv; }

private:
    std::vector<std::string> m_Storage;
    std::vector<char*> m_Argv;
};

// Test helper: the recording Vulkan table. Installs a function table whose every entry records its call (name
// and arguments as text) and runs a replaceable handler; the defaults behave as one scripted GPU (the fields
// below: layers, extensions, GPUs, queue families, features, properties, memory, format features) and answer
// the scripted result of a command. The previous table comes back when it goes. Used for exact call sequences
// and for what lavapipe cannot show (vendors, several heaps, missing features and formats, failing calls).
class RecordingVulkanTable
{
public:
#define VK_FAKE_HANDLER(name) std::function<std::remove_pointer_t<PFN_##name>> name;
#define VK_FAKE_PLATFORM_HANDLER(name) std::function<void()> name;
    VK_BOOTSTRAP_FUNCTIONS(VK_FAKE_HANDLER, VK_FAKE_PLATFORM_HANDLER)
    VK_INSTANCE_FUNCTIONS(VK_FAKE_HANDLER, VK_FAKE_PLATFORM_HANDLER)
    VK_FAKE_HANDLER(vkCreateDebugReportCallbackEXT)
    VK_FAKE_HANDLER(vkDestroyDebugReportCallbackEXT)
#undef VK_FAKE_HANDLER
#undef VK_FAKE_PLATFORM_HANDLER

    // Every call as "name argument ...", in order.
    std::vector<std::string> calls;
    // A command's result while its default handler runs (VK_SUCCESS when absent).
    std::map<std::string, VkResult> results;
    // Names vkGetInstanceProcAddr answers null for.
    std::vector<std::string> missing;

    // The scripted system.
    std::vector<std::string> layers;
    std::map<std::string, std::vector<std::string>> instanceExtensions; // by layer name, "" the implementation's
    std::vector<VkPhysicalDevice> gpus = {Handle<VkPhysicalDevice>(0x2000)};
    std::map<VkPhysicalDevice, std::vector<VkQueueFlags>> queueFamilies; // absent: one graphics family
    std::vector<std::string> deviceExtensions;
    VkPhysicalDeviceFeatures features = {};
    VkPhysicalDeviceProperties properties = {};
    VkPhysicalDeviceMemoryProperties memory = {};
    std::map<VkFormat, VkFormatProperties> formats;

    template <class T>
    static T Handle(uintptr_t value)
    {
        return reinterpret_cast<T>(value);
    }

    RecordingVulkanTable() : m_Saved(vulkan), m_Previous(Current())
    {
        Current() = this;
        InstallDefaults();
#define VK_FAKE_ENTRY(name) vulkan.name = &Trampoline<&RecordingVulkanTable::name, PFN_##name>::Call;
#define VK_FAKE_PLATFORM_ENTRY(name) vulkan.name = nullptr;
        VK_BOOTSTRAP_FUNCTIONS(VK_FAKE_ENTRY, VK_FAKE_PLATFORM_ENTRY)
        VK_INSTANCE_FUNCTIONS(VK_FAKE_ENTRY, VK_FAKE_PLATFORM_ENTRY)
#undef VK_FAKE_ENTRY
#undef VK_FAKE_PLATFORM_ENTRY
        MarkVulkanTableInstalledForTests();
    }
    ~RecordingVulkanTable()
    {
        vulkan = m_Saved;
        Current() = m_Previous;
    }
    RecordingVulkanTable(const RecordingVulkanTable&) = delete;
    RecordingVulkanTable& operator=(const RecordingVulkanTable&) = delete;

    // The calls' names alone, in order.
    std::vector<std::string> Names() const { return GfxRecordedNames(calls); }
    int Count(const std::string& name) const { return GfxRecordedCount(calls, name); }
    VkResult ResultOf(const char* name) const
    {
        auto found = results.find(name);
        return found != results.end() ? found->second : VK_SUCCESS;
    }

private:
    static RecordingVulkanTable*& Current()
    {
        static RecordingVulkanTable* current = nullptr;
        return current;
    }
    template <auto Member, class Pfn>
    struct Trampoline;
    template <auto Member, class R, class... A>
    struct Trampoline<Member, R (*)(A...)>
    {
        static R Call(A... arguments)
        {
            RecordingVulkanTable& table = *Current();
            std::string text = table.NameOf(Member);
            ((text += " " + GfxRecordText(arguments)), ...);
            table.calls.push_back(text);
            if (table.*Member)
                return (table.*Member)(arguments...);
            if constexpr (!std::is_void_v<R>)
                return R{};
        }
    };
    template <class M>
    const char* NameOf(M member) const
    {
#define VK_FAKE_NAME(name)                                                                                         \
    if constexpr (std::is_same_v<M, decltype(&RecordingVulkanTable::name)>)                                        \
        if (member == &RecordingVulkanTable::name)                                                                 \
            return #name;
#define VK_FAKE_PLATFORM_NAME(name)
        VK_BOOTSTRAP_FUNCTIONS(VK_FAKE_NAME, VK_FAKE_PLATFORM_NAME)
        VK_INSTANCE_FUNCTIONS(VK_FAKE_NAME, VK_FAKE_PLATFORM_NAME)
        VK_FAKE_NAME(vkCreateDebugReportCallbackEXT)
        VK_FAKE_NAME(vkDestroyDebugReportCallbackEXT)
#undef VK_FAKE_NAME
#undef VK_FAKE_PLATFORM_NAME
        return "?";
    }

    // Fills a Vulkan enumeration from a list: the count alone, or at most *count entries (VK_INCOMPLETE when
    // the list is longer).
    template <class T, class Item, class Make>
    static VkResult Fill(uint32_t* count, T* out, const std::vector<Item>& items, Make make)
    {
        if (out == nullptr)
        {
            *count = uint32_t(items.size());
            return VK_SUCCESS;
        }
        const uint32_t n = *count < items.size() ? *count : uint32_t(items.size());
        for (uint32_t i = 0; i < n; ++i)
            out[i] = make(items[i]);
        *count = n;
        return n < items.size() ? VK_INCOMPLETE : VK_SUCCESS;
    }
    static VkExtensionProperties Extension(const std::string& name)
    {
        VkExtensionProperties properties = {};
        std::snprintf(properties.extensionName, sizeof(properties.extensionName), "%s", name.c_str());
        properties.specVersion = 1;
        return properties;
    }

    void InstallDefaults()
    {
        vkGetInstanceProcAddr = [this](VkInstance, const char* name) -> PFN_vkVoidFunction {
            for (const std::string& absent : missing)
                if (absent == name)
                    return nullptr;
#define VK_FAKE_LOOKUP(entry)                                                                                      \
    if (std::string(name) == #entry)                                                                               \
        return reinterpret_cast<PFN_vkVoidFunction>(&Trampoline<&RecordingVulkanTable::entry, PFN_##entry>::Call);
#define VK_FAKE_PLATFORM_LOOKUP(entry)
            VK_BOOTSTRAP_FUNCTIONS(VK_FAKE_LOOKUP, VK_FAKE_PLATFORM_LOOKUP)
            VK_INSTANCE_FUNCTIONS(VK_FAKE_LOOKUP, VK_FAKE_PLATFORM_LOOKUP)
            VK_FAKE_LOOKUP(vkCreateDebugReportCallbackEXT)
            VK_FAKE_LOOKUP(vkDestroyDebugReportCallbackEXT)
#undef VK_FAKE_LOOKUP
#undef VK_FAKE_PLATFORM_LOOKUP
            return nullptr;
        };
        vkCreateInstance = [this](const VkInstanceCreateInfo*, const VkAllocationCallbacks*, VkInstance* out) {
            const VkResult result = ResultOf("vkCreateInstance");
            if (result == VK_SUCCESS)
                *out = Handle<VkInstance>(0x1000);
            return result;
        };
        vkEnumerateInstanceLayerProperties = [this](uint32_t* count, VkLayerProperties* out) {
            const VkResult result = ResultOf("vkEnumerateInstanceLayerProperties");
            if (result != VK_SUCCESS)
                return result;
            return Fill(count, out, layers, [](const std::string& name) {
                VkLayerProperties properties = {};
                std::snprintf(properties.layerName, sizeof(properties.layerName), "%s", name.c_str());
                return properties;
            });
        };
        vkEnumerateInstanceExtensionProperties = [this](const char* layer, uint32_t* count,
                                                        VkExtensionProperties* out) {
            return Fill(count, out, instanceExtensions[layer != nullptr ? layer : ""], &Extension);
        };
        vkEnumeratePhysicalDevices = [this](VkInstance, uint32_t* count, VkPhysicalDevice* out) {
            const VkResult result = ResultOf("vkEnumeratePhysicalDevices");
            if (result != VK_SUCCESS)
                return result;
            return Fill(count, out, gpus, [](VkPhysicalDevice gpu) { return gpu; });
        };
        vkGetPhysicalDeviceQueueFamilyProperties = [this](VkPhysicalDevice gpu, uint32_t* count,
                                                          VkQueueFamilyProperties* out) {
            auto found = queueFamilies.find(gpu);
            const std::vector<VkQueueFlags> families =
                found != queueFamilies.end() ? found->second : std::vector<VkQueueFlags>{VK_QUEUE_GRAPHICS_BIT};
            Fill(count, out, families, [](VkQueueFlags flags) {
                VkQueueFamilyProperties properties = {};
                properties.queueFlags = flags;
                properties.queueCount = 1;
                return properties;
            });
        };
        vkGetPhysicalDeviceFeatures = [this](VkPhysicalDevice, VkPhysicalDeviceFeatures* out) { *out = features; };
        vkGetPhysicalDeviceProperties = [this](VkPhysicalDevice, VkPhysicalDeviceProperties* out) {
            *out = properties;
        };
        vkGetPhysicalDeviceMemoryProperties = [this](VkPhysicalDevice, VkPhysicalDeviceMemoryProperties* out) {
            *out = memory;
        };
        vkGetPhysicalDeviceFormatProperties = [this](VkPhysicalDevice, VkFormat format, VkFormatProperties* out) {
            auto found = formats.find(format);
            *out = found != formats.end() ? found->second : VkFormatProperties{};
        };
        vkEnumerateDeviceExtensionProperties = [this](VkPhysicalDevice, const char*, uint32_t* count,
                                                      VkExtensionProperties* out) {
            return Fill(count, out, deviceExtensions, &Extension);
        };
        vkCreateDevice = [this](VkPhysicalDevice, const VkDeviceCreateInfo*, const VkAllocationCallbacks*,
                                VkDevice* out) {
            const VkResult result = ResultOf("vkCreateDevice");
            if (result == VK_SUCCESS)
                *out = Handle<VkDevice>(0x3000);
            return result;
        };
        vkGetDeviceQueue = [](VkDevice, uint32_t, uint32_t, VkQueue* out) { *out = Handle<VkQueue>(0x4000); };
        vkCreateDebugReportCallbackEXT = [](VkInstance, const VkDebugReportCallbackCreateInfoEXT*,
                                            const VkAllocationCallbacks*, VkDebugReportCallbackEXT* out) {
            *out = Handle<VkDebugReportCallbackEXT>(0x5000);
            return VK_SUCCESS;
        };
    }

    VulkanFunctionTable m_Saved;
    RecordingVulkanTable* m_Previous;
};

// Test fixture: the Vulkan context on Mesa's lavapipe, with the validation layers ("-force-vulkan-layers"),
// HOME and the XDG folders in a temporary folder and few rasteriser threads. Any "VULKAN DEBUG: ERROR" line
// fails the test. Every Vulkan test that runs on lavapipe derives from it.
class LavapipeTest : public TestTemporaryFolder
{
public:
    static constexpr const char* kLavapipeICD = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        SetVariable("VK_ICD_FILENAMES", std::string(kLavapipeICD));
        SetVariable("VK_DRIVER_FILES", std::string(kLavapipeICD));
        SetVariable("LP_NUM_THREADS", std::string("1"));
        // Mesa's window-system code looks for a Wayland display there; a private folder keeps it quiet.
        const std::string runtime = Path("xdg-runtime");
        mkdir(runtime.c_str(), 0700);
        SetVariable("XDG_RUNTIME_DIR", runtime);
        // The driver and the layer stay mapped after the loader closes them at exit, so the sanitizer can still
        // name their frames (the suppression file matches them by module).
        for (const char* library : {"libvulkan_lvp.so", "libVkLayer_khronos_validation.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        m_CommandLine.Set({"-force-vulkan-layers"});
        m_Capture = std::make_unique<LogTestCapture>();
    }
    void TearDown() override
    {
        DestroyVKContext();
        for (const LogTestCapture::Line& line : m_Capture->ConsoleLines())
            if (line.text.find("VULKAN DEBUG: ERROR") != std::string::npos)
                ADD_FAILURE() << line.text;
        m_Capture.reset();
        m_CommandLine.Set({});
        TestTemporaryFolder::TearDown();
    }
    LogTestCapture& Capture() { return *m_Capture; }

private:
    GfxTestCommandLine m_CommandLine;
    std::unique_ptr<LogTestCapture> m_Capture;
};
