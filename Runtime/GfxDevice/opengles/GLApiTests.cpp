// Entry-point selection and extension queries against scripted look-ups and drivers.
#include "Runtime/GfxDevice/opengles/GLApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/opengles/GLTestSupport.h"

namespace
{
struct LoadFixture
{
    CountingGLTable::Lookup lookup;
    std::set<std::string> extensions;
    GLApi api;

    static bool Has(const char* name, void* data)
    {
        return static_cast<LoadFixture*>(data)->extensions.count(name) != 0;
    }
    void Load(GLContextLevel level) { LoadGLEntryPoints(api, level, &CountingGLTable::LookupName, &lookup, &Has, this); }
    bool Asked(const std::string& name) const
    {
        return std::find(lookup.asked.begin(), lookup.asked.end(), name) != lookup.asked.end();
    }
    static void* Address(const char* name) { return CountingGLTable::SlotAddress(name); }
};
} // namespace

TEST(GLApi, TableHasEverySlotOnce)
{
    EXPECT_EQ(kGLMandatoryEntryPointCount, 206);
    EXPECT_EQ(kGLEntryPointCount, 227);
    EXPECT_EQ(sizeof(GLApi), sizeof(void*) * kGLEntryPointCount);
}

TEST(GLApi, MandatoryNamesAreStoredAsTheyComeIncludingNull)
{
    LoadFixture fixture;
    fixture.lookup.known = {"glClear", "glDrawArrays"};
    fixture.Load(kGLLevelCore45);
    EXPECT_EQ(reinterpret_cast<void*>(fixture.api.glClear), LoadFixture::Address("glClear"));
    EXPECT_EQ(fixture.api.glUseProgram, nullptr);
    EXPECT_TRUE(fixture.Asked("glGetTextureLevelParameteriv"));
}

TEST(GLApi, SuffixedFallbacksFollowExtensionsAndLevels)
{
    // Only the suffixed names exist; which of them fill a slot depends on the extension list and the level.
    LoadFixture fixture;
    fixture.lookup.known = {};
    fixture.lookup.answerUnknown = false;
    for (const char* name : {"glBindVertexArrayOES", "glDrawBuffersEXT", "glDrawBuffersNV", "glDebugMessageControlKHR",
                             "glDebugMessageControl", "glTexBufferEXT", "glCopyImageSubDataEXT",
                             "glGetQueryObjectui64vNV", "glFramebufferTexture2DMultisampleIMG"})
        fixture.lookup.known.push_back(name);
    fixture.extensions = {"GL_OES_vertex_array_object", "GL_NV_draw_buffers", "GL_EXT_copy_image"};
    fixture.Load(kGLLevelES31);
    const GLApi& api = fixture.api;
    EXPECT_EQ(reinterpret_cast<void*>(api.glBindVertexArray), LoadFixture::Address("glBindVertexArrayOES"));
    // GL_EXT_draw_buffers is absent, so the NV name is the one tried.
    EXPECT_EQ(reinterpret_cast<void*>(api.glDrawBuffers), LoadFixture::Address("glDrawBuffersNV"));
    EXPECT_FALSE(fixture.Asked("glDrawBuffersEXT"));
    // ES levels take the KHR debug names, never the core ones.
    EXPECT_EQ(reinterpret_cast<void*>(api.glDebugMessageControl), LoadFixture::Address("glDebugMessageControlKHR"));
    EXPECT_FALSE(fixture.Asked("glDebugMessageControl"));
    EXPECT_EQ(reinterpret_cast<void*>(api.glTexBuffer), LoadFixture::Address("glTexBufferEXT"));
    EXPECT_EQ(reinterpret_cast<void*>(api.glCopyImageSubData), LoadFixture::Address("glCopyImageSubDataEXT"));
    EXPECT_EQ(reinterpret_cast<void*>(api.glGetQueryObjectui64v), LoadFixture::Address("glGetQueryObjectui64vNV"));
    EXPECT_EQ(reinterpret_cast<void*>(api.glFramebufferTexture2DMultisampleEXT),
              LoadFixture::Address("glFramebufferTexture2DMultisampleIMG"));

    LoadFixture desktop;
    desktop.lookup.known = fixture.lookup.known;
    desktop.Load(kGLLevelCore45);
    EXPECT_EQ(reinterpret_cast<void*>(desktop.api.glDebugMessageControl), LoadFixture::Address("glDebugMessageControl"));
    EXPECT_FALSE(desktop.Asked("glDebugMessageControlKHR"));
    EXPECT_FALSE(desktop.Asked("glTexBufferEXT"));
    EXPECT_FALSE(desktop.Asked("glBindVertexArrayOES"));
}

TEST(GLApi, TheEXTMultisampleStorageWinsOverTheCoreName)
{
    LoadFixture fixture;
    fixture.lookup.known = {"glRenderbufferStorageMultisample", "glRenderbufferStorageMultisampleEXT",
                            "glRenderbufferStorageMultisampleNV"};
    fixture.Load(kGLLevelCore45);
    EXPECT_EQ(reinterpret_cast<void*>(fixture.api.glRenderbufferStorageMultisample),
              LoadFixture::Address("glRenderbufferStorageMultisampleEXT"));
}

TEST(GLApi, NonNullAnswersForUnknownNamesFillNoGatedSlot)
{
    // Mesa answers every name; only what the level and the extension list allow may be asked at all.
    LoadFixture fixture;
    fixture.lookup.answerUnknown = true;
    fixture.Load(kGLLevelES30);
    const GLApi& api = fixture.api;
    EXPECT_EQ(api.glTexBuffer, nullptr);
    EXPECT_EQ(api.glTextureView, nullptr);
    EXPECT_EQ(api.glFramebufferTextureMultiviewOVR, nullptr);
    EXPECT_EQ(api.glTexPageCommitmentARB, nullptr);
    EXPECT_EQ(api.glMapBufferOES, nullptr);
    EXPECT_EQ(api.glBlendBarrierKHR, nullptr);
    for (const char* gated : {"glTexImage3DOES", "glBindVertexArrayOES", "glMapBufferOES", "glTextureViewOES",
                              "glBlitFramebufferNV", "glDrawBuffersEXT", "glTexStorage2DEXT"})
        EXPECT_FALSE(fixture.Asked(gated)) << gated;
}

TEST(GLApi, NoExtensionsLooksUpOnlyUngatedNames)
{
    GfxTestCommandLine commandLine;
    commandLine.Set({"-no-extensions"});
    CountingGLTable::Lookup lookup;
    GLApi api;
    CountingGLTable table(api);
    table.extensions = {"GL_OES_vertex_array_object", "GL_ARB_texture_view", "GL_EXT_draw_buffers"};
    struct Query
    {
        static bool Has(const char* name, void* data) { return GLHasExtension(*static_cast<GLApi*>(data), 3, name); }
    };
    GLApi loaded;
    LoadGLEntryPoints(loaded, kGLLevelES31, &CountingGLTable::LookupName, &lookup, &Query::Has, &api);
    const std::set<std::string> asked(lookup.asked.begin(), lookup.asked.end());
    EXPECT_EQ(asked.count("glBindVertexArrayOES"), 0u);
    EXPECT_EQ(asked.count("glTextureView"), 0u);
    EXPECT_EQ(asked.count("glDrawBuffersEXT"), 0u);
    EXPECT_EQ(asked.count("glTexBufferEXT"), 1u);           // level-gated
    EXPECT_EQ(asked.count("glLabelObjectEXT"), 1u);         // always
    EXPECT_EQ(asked.count("glDebugMessageControlKHR"), 1u); // level-gated
    EXPECT_EQ(table.callCount, 0) << "the driver is not asked at all";
}

TEST(GLApi, ES20ExtensionMatchIsWholeNameAtAnyOccurrence)
{
    struct Case
    {
        const char* list;
        const char* name;
        bool present;
    };
    const Case cases[] = {
        {"GL_OES_texture_3D", "GL_OES_texture_3D", true},
        {"GL_A GL_OES_texture_3D GL_B", "GL_OES_texture_3D", true},
        {"GL_OES_texture_3D_extra", "GL_OES_texture_3D", false},
        // A longer name first must not hide the exact one later.
        {"GL_OES_texture_3D_extra GL_OES_texture_3D", "GL_OES_texture_3D", true},
        {"GL_XGL_OES_texture_3D", "GL_OES_texture_3D", false},
        {"", "GL_OES_texture_3D", false},
        {"GL_A ", "GL_A", true},
        {"GL_A", "", false},
    };
    GLApi api;
    CountingGLTable table(api);
    for (const Case& c : cases)
    {
        table.strings[GL_EXTENSIONS] = c.list;
        EXPECT_EQ(GLHasExtension(api, kGLLevelES20, c.name), c.present) << c.list << " / " << c.name;
    }
    table.strings.erase(GL_EXTENSIONS);
    EXPECT_FALSE(GLHasExtension(api, kGLLevelES20, "GL_A"));
    EXPECT_EQ(table.Count("glGetStringi"), 0);
}

TEST(GLApi, IndexedExtensionListAndString)
{
    GLApi api;
    CountingGLTable table(api);
    table.extensions = {"GL_ARB_a", "GL_ARB_b"};
    EXPECT_TRUE(GLHasExtension(api, kGLLevelCore45, "GL_ARB_b"));
    EXPECT_FALSE(GLHasExtension(api, kGLLevelCore45, "GL_ARB"));
    EXPECT_STREQ(GLGetExtensionsString(api, kGLLevelCore45).c_str(), " GL_ARB_a GL_ARB_b");
    table.strings[GL_EXTENSIONS] = "GL_X GL_Y";
    EXPECT_STREQ(GLGetExtensionsString(api, kGLLevelES20).c_str(), "GL_X GL_Y");
    // A driver answering a negative count or null names lowers to "none", never reads past the list.
    table.integers[GL_NUM_EXTENSIONS] = -5;
    EXPECT_STREQ(GLGetExtensionsString(api, kGLLevelCore45).c_str(), "");
    table.integers[GL_NUM_EXTENSIONS] = 4;
    EXPECT_FALSE(GLHasExtension(api, kGLLevelCore45, "GL_Z"));
    EXPECT_STREQ(GLGetExtensionsString(api, kGLLevelCore45).c_str(), " GL_ARB_a GL_ARB_b  ");
}
