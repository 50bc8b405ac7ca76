// The wrapper against the real driver: llvmpipe desktop and GLES contexts on EGL's surfaceless platform.
#include "Runtime/GfxDevice/opengles/EGLSurfacelessLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/GfxDevice/opengles/GLCallWrapper.h"
#include "Runtime/GfxDevice/opengles/GLErrorReport.h"
#include "Runtime/GfxDevice/opengles/GLTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
struct DriverVersion
{
    GLint major = 0;
    GLint minor = 0;
};
DriverVersion ReadVersion(const GLApi& api)
{
    DriverVersion version;
    api.glGetIntegerv(GL_MAJOR_VERSION, &version.major);
    api.glGetIntegerv(GL_MINOR_VERSION, &version.minor);
    return version;
}
} // namespace

TEST_F(EGLSurfacelessTest, DesktopContextSettlesToTheHighestLevel)
{
    GLContextLevel created = 0;
    GLNativeContext context = CreateCurrentContext(kGLLevelCore45, &created);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(created, kGLLevelCore45);
    EXPECT_EQ(GetCurrentGLContext(), context);
    EXPECT_EQ(GetCurrentGLContextHandle(), reinterpret_cast<uintptr_t>(context));

    GLCallWrapper wrapper;
    wrapper.Init(kGLLevelCore45);
    EXPECT_EQ(wrapper.GetCurrentContext(), reinterpret_cast<uintptr_t>(context));
    EXPECT_EQ(GetCurrentGLCallWrapper(), &wrapper);
    const DriverVersion version = ReadVersion(wrapper.api);
    EXPECT_EQ(SettleGLContextLevel(kGLLevelCore45, version.major, version.minor), kGLLevelCore45);
    EXPECT_NE(std::strstr(reinterpret_cast<const char*>(wrapper.api.glGetString(GL_RENDERER)), "llvmpipe"), nullptr);

    // Desktop levels take the core debug names and the texture-buffer and texture-view slots.
    EXPECT_NE(wrapper.api.glDebugMessageControl, nullptr);
    EXPECT_NE(wrapper.api.glTexBuffer, nullptr);
    EXPECT_NE(wrapper.api.glTextureView, nullptr);
    EXPECT_EQ(wrapper.api.glFramebufferTextureMultiviewOVR, nullptr);

    EXPECT_TRUE(wrapper.HasExtension("GL_ARB_texture_view"));
    EXPECT_FALSE(wrapper.HasExtension("GL_ARB_texture"));
    const CoreString extensions = wrapper.GetExtensionsString();
    EXPECT_NE(std::strstr(extensions.c_str(), " GL_ARB_texture_view"), nullptr);

    // The cache keeps the real driver's state: the second enable is skipped, the state is there.
    wrapper.SetCachingEnabled(true);
    wrapper.Enable(kGLCapDepthTest);
    EXPECT_EQ(wrapper.api.glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLuint buffer = 0;
    wrapper.api.glGenBuffers(1, &buffer);
    wrapper.BindBuffer(kGLBufferTargetArray, buffer);
    GLint bound = 0;
    wrapper.api.glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), buffer);
    wrapper.DeleteBuffer(buffer);

    // A real error is reported in words.
    LogTestCapture log;
    EXPECT_TRUE(CheckGLError(wrapper.api, nullptr, __FILE__, __LINE__));
    wrapper.api.glEnable(0x1234);
    EXPECT_FALSE(CheckGLError(wrapper.api, kGLNativePluginErrorPrefix, __FILE__, __LINE__));
    EXPECT_TRUE(log.HasEntry("OPENGL NATIVE PLUG-IN ERROR: GL_INVALID_ENUM: enum argument out of range"));

    // The reset drives the real driver into its defaults without an error, then skips repeats.
    wrapper.ResetState();
    EXPECT_TRUE(CheckGLError(wrapper.api, nullptr, __FILE__, __LINE__));
    EXPECT_EQ(wrapper.api.glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_TRUE(wrapper.IsCachingEnabled());
}

TEST_F(EGLSurfacelessTest, ESContextSettlesToTheExtensionPackLevel)
{
    GLContextLevel created = 0;
    GLNativeContext context = CreateCurrentContext(kGLLevelES31AEP, &created);
    ASSERT_NE(context, nullptr);
    // The AEP level asks for ES 3.1; llvmpipe answers 3.2, which keeps the request.
    EXPECT_EQ(created, kGLLevelES31AEP);
    GLCallWrapper wrapper;
    wrapper.Init(kGLLevelES31AEP);
    const DriverVersion version = ReadVersion(wrapper.api);
    EXPECT_EQ(version.major, 3);
    EXPECT_EQ(SettleGLContextLevel(kGLLevelES31AEP, version.major, version.minor), kGLLevelES31AEP);
    EXPECT_NE(std::strstr(reinterpret_cast<const char*>(wrapper.api.glGetString(GL_VERSION)), "OpenGL ES"), nullptr);
    // ES levels take the KHR debug names, into the same slots.
    EXPECT_NE(wrapper.api.glDebugMessageControl, nullptr);
    EXPECT_NE(wrapper.api.glTexBuffer, nullptr);

    // An ES 2.0 context answers the whole-string extension query.
    GLContextLevel es2 = 0;
    ASSERT_NE(CreateCurrentContext(kGLLevelES20, &es2), nullptr);
    EXPECT_EQ(es2, kGLLevelES20);
    GLCallWrapper es2Wrapper;
    es2Wrapper.Init(kGLLevelES20);
    const CoreString list = es2Wrapper.GetExtensionsString();
    ASSERT_FALSE(list.empty());
    const std::string first(list.c_str(), std::strcspn(list.c_str(), " "));
    EXPECT_TRUE(es2Wrapper.HasExtension(first.c_str()));
    EXPECT_FALSE(es2Wrapper.HasExtension((first + "_not").c_str()));
}

TEST_F(EGLSurfacelessTest, ContextsAreCurrentPerThreadAndReleased)
{
    GLContextLevel created = 0;
    GLNativeContext context = CreateCurrentContext(kGLLevelCore33, &created);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(created, kGLLevelCore33);
    // A second context sharing the first, current on another thread only.
    GLNativeContext shared = m_Library->CreateContext(nullptr, kGLLevelCore33, context);
    ASSERT_NE(shared, nullptr);
    m_Contexts.push_back(shared);
    uintptr_t seenOnThread = 0;
    std::thread worker([&] {
        EXPECT_EQ(GetCurrentGLContextHandle(), kNoGLContextHandle);
        EXPECT_TRUE(m_Library->MakeCurrent(nullptr, shared));
        seenOnThread = GetCurrentGLContextHandle();
        EXPECT_TRUE(m_Library->MakeCurrent(nullptr, nullptr));
    });
    worker.join();
    EXPECT_EQ(seenOnThread, reinterpret_cast<uintptr_t>(shared));
    EXPECT_EQ(GetCurrentGLContext(), context);
    m_Library->SwapWindow(nullptr);
    EXPECT_TRUE(m_Library->MakeCurrent(nullptr, nullptr));
    EXPECT_EQ(GetCurrentGLContextHandle(), kNoGLContextHandle);
    // Level 0 asks for the best desktop context.
    GLContextLevel best = 0;
    GLNativeContext any = CreateGLContextWithStepDown(*m_Library, nullptr, kGLLevelUnspecified, nullptr, &best);
    ASSERT_NE(any, nullptr);
    m_Contexts.push_back(any);
    EXPECT_EQ(best, kGLLevelCore45);
}
