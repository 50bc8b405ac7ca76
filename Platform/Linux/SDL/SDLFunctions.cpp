// Resolves the SDL2 entry points once per process.
#include "Platform/Linux/SDL/SDLFunctions.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/DynamicLibrary.h"

namespace
{
SDLFunctions g_Functions;
enum class LoadState
{
    kNotTried,
    kLoaded,
    kFailed,
};
LoadState g_LoadState = LoadState::kNotTried;
} // namespace

bool LoadSDLFunctions()
{
    if (g_LoadState != LoadState::kNotTried)
        return g_LoadState == LoadState::kLoaded;
    g_LoadState = LoadState::kFailed;
    void* library = LoadDynamicLibrary(CoreString(kSDLLibraryName), false);
    if (library == nullptr)
    {
        ErrorString(Format("Unable to load %s", kSDLLibraryName).c_str());
        return false;
    }
    SDLFunctions functions;
#define TOLVO_SDL_RESOLVE_ONE(name)                                                                                       \
    functions.name = reinterpret_cast<decltype(functions.name)>(LookupSymbol(library, #name, false));               \
    if (functions.name == nullptr)                                                                                    \
        return false;
#define TOLVO_SDL_RESOLVE(name) TOLVO_SDL_RESOLVE_ONE(name)
    TOLVO_SDL_FUNCTIONS(TOLVO_SDL_RESOLVE)
#undef TOLVO_SDL_RESOLVE
    TOLVO_SDL_RESOLVE_ONE(SDL_GetWindowWMInfo)
#undef TOLVO_SDL_RESOLVE_ONE
    g_Functions = functions;
    g_LoadState = LoadState::kLoaded;
    return true;
}

bool AreSDLFunctionsLoaded() { return g_LoadState == LoadState::kLoaded; }

SDLFunctions& GetSDLFunctions() { return g_Functions; }
