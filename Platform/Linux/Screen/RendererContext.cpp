#include "Platform/Linux/Screen/RendererContext.h"

#include "Platform/Linux/SDL/DecodeImageFile.h"
#include "Platform/Linux/SDL/SDLFacade.h"
#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CommandLine.h"

const char* const kInvalidGraphicsContextMessage =
    "Failed to create valid graphics context: please ensure you meet the minimum requirements\n"
    "E.g. OpenGL core profile 3.2 or later for OpenGL Core renderer\n";
const char* const kUnknownRendererFormat = "Unknown renderer %d";
const char* const kAutomationWebAddressKey = "automation.fake-web-address";

bool TryInitializeRendererContext(int32_t renderer, int32_t glContextLevel, SDL_Window* window)
{
    // The context version is the one last requested with SetGLContextVersion.
    (void)glContextLevel;
    switch (renderer)
    {
    case kRendererOpenGLCore:
    {
        CreateAndActivateGLContextRecord(window);
        const bool exists = IsMasterGraphicsContextValid();
        if (!exists)
            ConsolePrintf("%s", kInvalidGraphicsContextMessage);
        return exists;
    }
    case kRendererVulkan:
        return IsVulkanRendererAvailable();
    case kRendererNull:
        return true;
    default:
        ErrorString(Format(kUnknownRendererFormat, renderer).c_str());
        return false;
    }
}

void ApplyAutomationOptions()
{
    if (HasCommandLineArgument(CoreString("automation-web")))
        PlayerPrefs::SetString(CoreString(kAutomationWebAddressKey), GetCommandLineValue(CoreString("automation-web")));
}
