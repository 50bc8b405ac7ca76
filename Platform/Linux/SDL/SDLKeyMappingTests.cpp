#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>

#include "Platform/Linux/SDL/SDLKeyMapping.h"
#include "Runtime/Input/KeyNames.h"

namespace
{
struct SymbolCase
{
    int32_t symbol;
    int32_t keyCode;
    int32_t character;
};

TEST(SDLKeyMapping, KeySymbolsConvertToEngineCodesAndCharacters)
{
    const SymbolCase cases[] = {
        {'a', 'a', 'a'},
        {'A', 'a', 'a'},
        {'Z', 'z', 'z'},
        {'x', 'x', 'x'},
        {SDLK_ESCAPE, 27, 27},
        {SDLK_TAB, 9, 9},
        {SDLK_BACKSPACE, 8, 8},
        {SDLK_RETURN, 13, 13},
        {5, 0, 0},
        {0, 0, 0},
        {28, 28, 28},
        {SDLK_DELETE, 127, 127},
        {128, 0, 0},
        {0xE9, 0, 0},
        {-1, 0, 0},
        {SDLK_KP_5, 261, '5'},
        {SDLK_KP_0, 256, '0'},
        {SDLK_KP_ENTER, 271, 10},
        {SDLK_KP_DIVIDE, 267, '/'},
        {SDLK_KP_PERIOD, 266, '.'},
        {SDLK_KP_EQUALS, 272, '='},
        {SDLK_F1, 282, 282},
        {SDLK_F12, 293, 293},
        {SDLK_F15, 296, 296},
        {SDLK_PAUSE, 19, 19},
        {SDLK_UP, 273, 273},
        {SDLK_LGUI, 310, 310},
        {SDLK_RSHIFT, 303, 303},
        {SDLK_MODE, 313, 313},
        {SDLK_MENU, 319, 319},
        {SDLK_SYSREQ, 317, 317},
        {SDLK_CLEAR, 12, 12},
        {SDLK_AUDIOPLAY, 0, 0},
    };
    for (const SymbolCase& c : cases)
    {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(c.keyCode, ConvertSDLKeySymbol(c.symbol));
        EXPECT_EQ(c.character, GetSDLKeyCharacter(c.symbol));
    }
    EXPECT_EQ("caps lock", KeyCodeToName(ConvertSDLKeySymbol(SDLK_CAPSLOCK)));
    EXPECT_EQ("[5]", KeyCodeToName(ConvertSDLKeySymbol(SDLK_KP_5)));
}

TEST(SDLKeyMapping, NativeKeyMapCoversThePhysicalKeysAndKeepsUnknownScancodesAsZero)
{
    BuildNativeKeyMap();
    EXPECT_EQ(110, GetNativeKeyMapSize());
    const struct
    {
        int32_t scancode;
        int32_t keyCode;
    } cases[] = {
        {SDL_SCANCODE_A, 'a'}, {SDL_SCANCODE_Z, 'z'}, {SDL_SCANCODE_1, '1'}, {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_NONUSHASH, '#'}, {SDL_SCANCODE_GRAVE, '`'}, {SDL_SCANCODE_PAUSE, 318},
        {SDL_SCANCODE_DELETE, 127}, {SDL_SCANCODE_KP_ENTER, 271}, {SDL_SCANCODE_KP_9, 265},
        {SDL_SCANCODE_APPLICATION, 319}, {SDL_SCANCODE_LGUI, 310}, {SDL_SCANCODE_RGUI, 309},
        {SDL_SCANCODE_MODE, 313}, {SDL_SCANCODE_F12, 293},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scancode);
        EXPECT_EQ(c.keyCode, LookupNativeKeyCode(c.scancode));
    }

    EXPECT_EQ(0, LookupNativeKeyCode(SDL_SCANCODE_NONUSBACKSLASH));
    EXPECT_EQ(111, GetNativeKeyMapSize());
    EXPECT_EQ(0, LookupNativeKeyCode(SDL_SCANCODE_NONUSBACKSLASH));
    EXPECT_EQ(111, GetNativeKeyMapSize());

    // Values no keyboard reports are answered but not kept.
    EXPECT_EQ(0, LookupNativeKeyCode(-5));
    EXPECT_EQ(0, LookupNativeKeyCode(0x7fffffff));
    EXPECT_EQ(111, GetNativeKeyMapSize());

    // Rebuilding reassigns the known keys and leaves the remembered unknown one.
    BuildNativeKeyMap();
    EXPECT_EQ(111, GetNativeKeyMapSize());
    EXPECT_EQ(310, LookupNativeKeyCode(SDL_SCANCODE_LGUI));
}
} // namespace
