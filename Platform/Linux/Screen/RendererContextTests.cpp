#include "Platform/Linux/Screen/RendererContext.h"

#include "Platform/Linux/SDL/DecodeImageFile.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

// OpenGL context creation goes through the facade's seam: it succeeds or fails as the test says.
class RendererContextTest : public TestTemporaryFolder
{
protected:
    static inline bool s_ContextsWork = true;

    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        ASSERT_TRUE(LoadSDLFunctions());
        m_Saved = GetSDLFunctions();
        SDLFunctions& sdl = GetSDLFunctions();
        sdl.SDL_GL_SetAttribute = [](SDL_GLattr, int) { return 0; };
        sdl.SDL_GL_GetAttribute = [](SDL_GLattr attribute, int* value) {
            *value = attribute == SDL_GL_CONTEXT_MAJOR_VERSION ? 3 : 2;
            return 0;
        };
        sdl.SDL_GL_CreateContext = [](SDL_Window*) -> SDL_GLContext {
            return s_ContextsWork ? reinterpret_cast<SDL_GLContext>(0x77) : nullptr;
        };
        sdl.SDL_GL_GetCurrentContext = []() -> SDL_GLContext { return nullptr; };
        sdl.SDL_GL_GetCurrentWindow = []() -> SDL_Window* { return nullptr; };
        sdl.SDL_GL_MakeCurrent = [](SDL_Window*, SDL_GLContext) { return 0; };
        sdl.SDL_GL_DeleteContext = [](SDL_GLContext) {};
    }
    void TearDown() override
    {
        DestroyMasterGraphicsContext();
        GetSDLFunctions() = m_Saved;
        SetupCommandLine(0, nullptr);
        TestTemporaryFolder::TearDown();
    }

private:
    SDLFunctions m_Saved;
};

TEST_F(RendererContextTest, RendererTests)
{
    LogTestCapture capture;
    s_ContextsWork = true;
    EXPECT_TRUE(TryInitializeRendererContext(17, 12, nullptr));
    ASSERT_NE(nullptr, GetMainGLContextRecord());
    EXPECT_EQ(reinterpret_cast<void*>(0x77), GetMainGLContextRecord()->context);
    EXPECT_EQ(kGLLevelCore32, GetCreatedGLContextLevel());
    DestroyMasterGraphicsContext();

    s_ContextsWork = false;
    EXPECT_FALSE(TryInitializeRendererContext(17, 12, nullptr));
    EXPECT_TRUE(capture.Contains("Failed to create valid graphics context: please ensure you meet the minimum "
                                 "requirements\nE.g. OpenGL core profile 3.2 or later for OpenGL Core renderer\n"));
    EXPECT_TRUE(TryInitializeRendererContext(4, 0, nullptr));
    EXPECT_FALSE(TryInitializeRendererContext(2, 0, nullptr));
    EXPECT_TRUE(capture.HasEntry("Unknown renderer 2"));
}

TEST_F(RendererContextTest, AutomationAddressIsStoredAsAPreference)
{
    const char* withValue[] = {"player", "-automation-web", "http://127.0.0.1:9000", nullptr};
    SetupCommandLine(3, const_cast<char**>(withValue));
    ApplyAutomationOptions();
    EXPECT_STREQ("http://127.0.0.1:9000",
                 PlayerPrefs::GetString(CoreString("automation.fake-web-address"), CoreString("none")).c_str());
    const char* withoutValue[] = {"player", "-automation-web", nullptr};
    SetupCommandLine(2, const_cast<char**>(withoutValue));
    ApplyAutomationOptions();
    EXPECT_STREQ("", PlayerPrefs::GetString(CoreString("automation.fake-web-address"), CoreString("none")).c_str());
    PlayerPrefs::DeleteKey(CoreString("automation.fake-web-address"));
}
