#include "Platform/Linux/SDL/SDLGLWindowLibrary.h"
#include "Platform/Linux/SDL/SDLWindowTestSupport.h"

#include <cstring>

TEST_F(SDLWindowTest, SeamCreatesPresentsAndDeletesAWindowContextThroughSDL)
{
    GLWindowLibrary* library = GetGLWindowLibrary();
    ASSERT_NE(nullptr, library);
    // No ES context from SDL windows: a stepped-down ES request fails rather than making a desktop one.
    SetGLAttributes(false);
    SDL_Window* window = CreateSDLWindow("Tolvo", nullptr, 0, 0, 64, 64, false, true);
    ASSERT_NE(nullptr, window);
    GLContextLevel created = -1;
    EXPECT_EQ(nullptr, CreateGLContextWithStepDown(*library, window, kGLLevelES31AEP, nullptr, &created));
    EXPECT_EQ(kGLLevelUnspecified, created);

    GLNativeContext context = CreateGLContextWithStepDown(*library, window, kGLLevelCore45, nullptr, &created);
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(kGLLevelCore45, created);
    EXPECT_EQ(kNoGLContextHandle, GetCurrentGLContextHandle()); // creating leaves the previous (none) current
    ASSERT_TRUE(library->MakeCurrent(window, context));
    EXPECT_EQ(context, GetCurrentGLContext());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context), GetCurrentGLContextHandle());

    using GetStringFunction = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetStringFunction>(GetGLProcAddress("glGetString"));
    ASSERT_NE(nullptr, getString);
    const char* version = reinterpret_cast<const char*>(getString(0x1F02)); // GL_VERSION
    ASSERT_NE(nullptr, version);
    EXPECT_NE(0u, std::strlen(version));
    EXPECT_EQ(0, std::strncmp(version, "4.5", 3)) << version;

    // A second context sharing the first one's objects, made while the first is current.
    GLNativeContext shared = library->CreateContext(window, kGLLevelCore32, context);
    EXPECT_NE(nullptr, shared);
    EXPECT_EQ(context, GetCurrentGLContext());

    library->SwapWindow(window);
    ASSERT_TRUE(library->MakeCurrent(nullptr, nullptr));
    EXPECT_EQ(kNoGLContextHandle, GetCurrentGLContextHandle());
    library->DeleteContext(shared);
    library->DeleteContext(context);
    DestroySDLWindow(window);
}
