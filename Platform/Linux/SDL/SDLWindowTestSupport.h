// Test fixture: SDL started on the test process's own Xvfb (see XvfbTestSupport.h), with HOME and the XDG
// folders in a temporary folder and the SDL provider of the window-library GL seam installed. Every test that
// opens a window derives from it.
#pragma once

#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLGLWindowLibrary.h"
#include "Platform/Linux/SDL/XvfbTestSupport.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

class SDLWindowTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        ASSERT_TRUE(XvfbEnvironment::Ensure()) << "Xvfb did not start";
        SetVariable("SDL_VIDEODRIVER", std::string("x11"));
        XvfbEnvironment::KeepWindowLibrariesLoaded();
        ASSERT_TRUE(InitializePlatformSDL());
        InstallSDLGLWindowLibrary();
    }
    void TearDown() override
    {
        UninstallSDLGLWindowLibrary();
        ShutdownPlatformSDL();
        TestTemporaryFolder::TearDown();
    }
};
