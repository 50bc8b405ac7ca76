// Test helpers of the GL back end: the counting GL function table and the EGL surfaceless llvmpipe fixture.
//
// The counting table fills a GLApi with one trampoline per slot that counts the call, records it as
// "name argument ..." (unless recording is off) and runs the slot's replaceable handler. The default handlers
// answer as one scripted driver: glGetString from strings, glGetStringi from the extension list, glGetIntegerv
// from integers, glGetError from a queue, generated names counting up. Used for exact call sequences, for
// driver answers llvmpipe cannot give, and by the call-count benchmark.
#pragma once

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/EGLSurfacelessLibrary.h"
#include "Runtime/GfxDevice/opengles/GLApi.h"

class CountingGLTable
{
public:
#define GL_FAKE_HANDLER(name, type) std::function<std::remove_pointer_t<type>> name;
    GL_MANDATORY_ENTRY_POINTS(GL_FAKE_HANDLER)
    GL_OPTIONAL_ENTRY_POINTS(GL_FAKE_HANDLER)
#undef GL_FAKE_HANDLER

    // Every call as "name argument ...", in order (only while recordArguments is on).
    std::vector<std::string> calls;
    bool recordArguments = true;
    // Calls of any slot, recorded or not.
    int64_t callCount = 0;

    // The scripted driver.
    std::map<GLenum, std::string> strings;   // glGetString answers (absent: null)
    std::vector<std::string> extensions;     // glGetStringi(GL_EXTENSIONS, i) and GL_NUM_EXTENSIONS
    std::map<GLenum, GLint> integers;        // glGetIntegerv answers (absent: 0)
    std::deque<GLenum> errors;               // glGetError answers, then GL_NO_ERROR
    GLuint nextName = 1;                     // the next name a glGen* call hands out

    // Fills api with the trampolines (every slot, mandatory and optional).
    explicit CountingGLTable(GLApi& api) : m_Previous(Current())
    {
        Current() = this;
        InstallDefaults();
#define GL_FAKE_ENTRY(name, type) api.name = &Trampoline<kSlot_##name, type>::Call;
        GL_MANDATORY_ENTRY_POINTS(GL_FAKE_ENTRY)
        GL_OPTIONAL_ENTRY_POINTS(GL_FAKE_ENTRY)
#undef GL_FAKE_ENTRY
    }
    ~CountingGLTable() { Current() = m_Previous; }
    CountingGLTable(const CountingGLTable&) = delete;
    CountingGLTable& operator=(const CountingGLTable&) = delete;

    void Clear()
    {
        calls.clear();
        callCount = 0;
    }
    std::vector<std::string> Names() const { return GfxRecordedNames(calls); }
    int Count(const std::string& name) const { return GfxRecordedCount(calls, name); }

    // A look-up for LoadGLEntryPoints over this table's slots: names in known answer the slot's trampoline,
    // every other name null unless answerUnknown (as Mesa does), where it answers a trap that fails the test.
    struct Lookup
    {
        std::vector<std::string> known;
        bool answerUnknown = false;
        std::vector<std::string> asked;
    };
    static void* LookupName(const char* name, void* data)
    {
        Lookup& lookup = *static_cast<Lookup*>(data);
        lookup.asked.push_back(name);
        for (const std::string& known : lookup.known)
            if (known == name)
                return SlotAddress(name);
        return lookup.answerUnknown ? reinterpret_cast<void*>(&UnknownEntryPoint) : nullptr;
    }
    // The trampoline of the slot a (possibly suffixed) name was asked for; a distinct stand-in for suffixed
    // names so tests see which name filled a slot.
    static void* SlotAddress(const std::string& name)
    {
        static std::map<std::string, std::unique_ptr<char>> standIns;
#define GL_FAKE_ADDRESS(slot, type)                                                                                \
    if (name == #slot)                                                                                             \
        return reinterpret_cast<void*>(&Trampoline<kSlot_##slot, type>::Call);
        GL_MANDATORY_ENTRY_POINTS(GL_FAKE_ADDRESS)
        GL_OPTIONAL_ENTRY_POINTS(GL_FAKE_ADDRESS)
#undef GL_FAKE_ADDRESS
        std::unique_ptr<char>& standIn = standIns[name];
        if (!standIn)
            standIn.reset(new char(0));
        return standIn.get();
    }
    static void UnknownEntryPoint() { ADD_FAILURE() << "an unknown GL entry point was called"; }

private:
    enum Slot
    {
#define GL_FAKE_SLOT(name, type) kSlot_##name,
        GL_MANDATORY_ENTRY_POINTS(GL_FAKE_SLOT) GL_OPTIONAL_ENTRY_POINTS(GL_FAKE_SLOT)
#undef GL_FAKE_SLOT
            kSlotCount
    };
    static const char* SlotName(int slot)
    {
        static const char* const kNames[] = {
#define GL_FAKE_NAME(name, type) #name,
            GL_MANDATORY_ENTRY_POINTS(GL_FAKE_NAME) GL_OPTIONAL_ENTRY_POINTS(GL_FAKE_NAME)
#undef GL_FAKE_NAME
        };
        return kNames[slot];
    }
    template <int Index>
    auto& Handler()
    {
#define GL_FAKE_SELECT(name, type)                                                                                 \
    if constexpr (Index == kSlot_##name)                                                                           \
        return name;                                                                                               \
    else
        GL_MANDATORY_ENTRY_POINTS(GL_FAKE_SELECT)
        GL_OPTIONAL_ENTRY_POINTS(GL_FAKE_SELECT)
#undef GL_FAKE_SELECT
        return calls;
    }
    static CountingGLTable*& Current()
    {
        static CountingGLTable* current = nullptr;
        return current;
    }
    template <int Index, class Pfn>
    struct Trampoline;
    template <int Index, class R, class... A>
    struct Trampoline<Index, R(APIENTRY*)(A...)>
    {
        static R APIENTRY Call(A... arguments)
        {
            CountingGLTable& table = *Current();
            ++table.callCount;
            if (table.recordArguments)
            {
                std::string text = SlotName(Index);
                ((text += " " + GfxRecordText(arguments)), ...);
                table.calls.push_back(std::move(text));
            }
            auto& handler = table.Handler<Index>();
            if (handler)
                return handler(arguments...);
            if constexpr (!std::is_void_v<R>)
                return R{};
        }
    };

    void InstallDefaults()
    {
        glGetString = [this](GLenum name) -> const GLubyte* {
            auto found = strings.find(name);
            return found != strings.end() ? reinterpret_cast<const GLubyte*>(found->second.c_str()) : nullptr;
        };
        glGetStringi = [this](GLenum name, GLuint index) -> const GLubyte* {
            if (name != GL_EXTENSIONS || index >= extensions.size())
                return nullptr;
            return reinterpret_cast<const GLubyte*>(extensions[index].c_str());
        };
        glGetIntegerv = [this](GLenum name, GLint* value) {
            if (name == GL_NUM_EXTENSIONS && integers.count(name) == 0)
            {
                *value = GLint(extensions.size());
                return;
            }
            auto found = integers.find(name);
            *value = found != integers.end() ? found->second : 0;
        };
        glGetError = [this]() -> GLenum {
            if (errors.empty())
                return GL_NO_ERROR;
            GLenum error = errors.front();
            errors.pop_front();
            return error;
        };
        auto generate = [this](GLsizei count, GLuint* names) {
            for (GLsizei i = 0; i < count; ++i)
                names[i] = nextName++;
        };
        glGenBuffers = generate;
        glGenTextures = generate;
        glGenVertexArrays = generate;
        glGenSamplers = generate;
        glGenFramebuffers = generate;
        glGenRenderbuffers = generate;
        glGenQueries = generate;
    }

    CountingGLTable* m_Previous;
};

// Test fixture: an EGL surfaceless llvmpipe context, installed as the window-library GL provider while the
// test runs. Skips when the machine has no EGL surfaceless platform.
class EGLSurfacelessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mesa's software rasteriser, whatever GPU the machine has.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("EGL_PLATFORM", "surfaceless", 1);
        m_Library = EGLSurfacelessLibrary::Create();
        if (!m_Library)
            GTEST_SKIP() << "no EGL surfaceless platform";
        m_Previous = GetGLWindowLibrary();
        SetGLWindowLibrary(m_Library.get());
    }
    void TearDown() override
    {
        if (!m_Library)
            return;
        for (GLNativeContext context : m_Contexts)
            m_Library->DeleteContext(context);
        SetGLWindowLibrary(m_Previous);
        m_Library.reset();
    }
    // A context of level or the best below it, made current; null (test failed) when none.
    GLNativeContext CreateCurrentContext(GLContextLevel level, GLContextLevel* created)
    {
        GLNativeContext context = CreateGLContextWithStepDown(*m_Library, nullptr, level, nullptr, created);
        if (context == nullptr)
        {
            ADD_FAILURE() << "no context for level " << level;
            return nullptr;
        }
        m_Contexts.push_back(context);
        EXPECT_TRUE(m_Library->MakeCurrent(nullptr, context));
        return context;
    }

    std::unique_ptr<EGLSurfacelessLibrary> m_Library;
    GLWindowLibrary* m_Previous = nullptr;
    std::vector<GLNativeContext> m_Contexts;
};
