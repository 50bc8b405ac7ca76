#include "Platform/Linux/SDL/SDLKeyMapping.h"

#include <SDL2/SDL_keycode.h>
#include <SDL2/SDL_scancode.h>
#include <map>

namespace
{
std::map<int32_t, int32_t>& NativeKeyMap()
{
    static std::map<int32_t, int32_t> s_Map;
    return s_Map;
}

struct ScancodeRange
{
    int32_t firstScancode;
    int32_t lastScancode;
    int32_t firstKeyCode;
};

// Runs of consecutive scancodes with consecutive key codes; single keys are runs of one.
constexpr ScancodeRange kNativeKeys[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 'a'},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, '1'},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE, ' '},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_NONUSHASH, '#'},
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, '\''},
    {SDL_SCANCODE_GRAVE, SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_SLASH, '/'},
    {SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 301},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, 282},
    {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 316},
    {SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 302},
    {SDL_SCANCODE_PAUSE, SDL_SCANCODE_PAUSE, 318},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_INSERT, 277},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_HOME, 278},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEUP, 280},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_DELETE, 127},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, 279},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 281},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, 275},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, 276},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, 274},
    {SDL_SCANCODE_UP, SDL_SCANCODE_UP, 273},
    {SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 300},
    {SDL_SCANCODE_KP_DIVIDE, SDL_SCANCODE_KP_ENTER, 267},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, 257},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0, 256},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 266},
    {SDL_SCANCODE_APPLICATION, SDL_SCANCODE_APPLICATION, 319},
    {SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, 272},
    {SDL_SCANCODE_HELP, SDL_SCANCODE_HELP, 315},
    {SDL_SCANCODE_UNDO, SDL_SCANCODE_UNDO, 322},
    {SDL_SCANCODE_CLEAR, SDL_SCANCODE_CLEAR, 12},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, 306},
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT, 304},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_LALT, 308},
    {SDL_SCANCODE_LGUI, SDL_SCANCODE_LGUI, 310},
    {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL, 305},
    {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT, 303},
    {SDL_SCANCODE_RALT, SDL_SCANCODE_RALT, 307},
    {SDL_SCANCODE_RGUI, SDL_SCANCODE_RGUI, 309},
    {SDL_SCANCODE_MODE, SDL_SCANCODE_MODE, 313},
};
} // namespace

int32_t ConvertSDLKeySymbol(int32_t keySymbol)
{
    switch (keySymbol)
    {
        case SDLK_BACKSPACE:
        case SDLK_TAB:
        case SDLK_RETURN:
        case SDLK_ESCAPE:
            return keySymbol;
        case SDLK_CAPSLOCK: return 301;
        case SDLK_F1: return 282;
        case SDLK_F2: return 283;
        case SDLK_F3: return 284;
        case SDLK_F4: return 285;
        case SDLK_F5: return 286;
        case SDLK_F6: return 287;
        case SDLK_F7: return 288;
        case SDLK_F8: return 289;
        case SDLK_F9: return 290;
        case SDLK_F10: return 291;
        case SDLK_F11: return 292;
        case SDLK_F12: return 293;
        case SDLK_PRINTSCREEN: return 316;
        case SDLK_SCROLLLOCK: return 302;
        case SDLK_PAUSE: return 19;
        case SDLK_INSERT: return 277;
        case SDLK_HOME: return 278;
        case SDLK_PAGEUP: return 280;
        case SDLK_END: return 279;
        case SDLK_PAGEDOWN: return 281;
        case SDLK_RIGHT: return 275;
        case SDLK_LEFT: return 276;
        case SDLK_DOWN: return 274;
        case SDLK_UP: return 273;
        case SDLK_NUMLOCKCLEAR: return 300;
        case SDLK_KP_DIVIDE: return 267;
        case SDLK_KP_MULTIPLY: return 268;
        case SDLK_KP_MINUS: return 269;
        case SDLK_KP_PLUS: return 270;
        case SDLK_KP_ENTER: return 271;
        case SDLK_KP_1: return 257;
        case SDLK_KP_2: return 258;
        case SDLK_KP_3: return 259;
        case SDLK_KP_4: return 260;
        case SDLK_KP_5: return 261;
        case SDLK_KP_6: return 262;
        case SDLK_KP_7: return 263;
        case SDLK_KP_8: return 264;
        case SDLK_KP_9: return 265;
        case SDLK_KP_0: return 256;
        case SDLK_KP_PERIOD: return 266;
        case SDLK_POWER: return 320;
        case SDLK_KP_EQUALS: return 272;
        case SDLK_F13: return 294;
        case SDLK_F14: return 295;
        case SDLK_F15: return 296;
        case SDLK_HELP: return 315;
        case SDLK_MENU: return 319;
        case SDLK_UNDO: return 322;
        case SDLK_SYSREQ: return 317;
        case SDLK_CLEAR: return 12;
        case SDLK_LCTRL: return 306;
        case SDLK_LSHIFT: return 304;
        case SDLK_LALT: return 308;
        case SDLK_LGUI: return 310;
        case SDLK_RCTRL: return 305;
        case SDLK_RSHIFT: return 303;
        case SDLK_RALT: return 307;
        case SDLK_RGUI: return 309;
        case SDLK_MODE: return 313;
        default: break;
    }
    if (keySymbol < 28 || keySymbol > 127)
        return 0;
    // The engine's letter keys are the lower-case codes, whatever the shift state.
    if (keySymbol >= 'A' && keySymbol <= 'Z')
        return keySymbol + ('a' - 'A');
    return keySymbol;
}

int32_t GetSDLKeyCharacter(int32_t keySymbol)
{
    switch (keySymbol)
    {
        case SDLK_TAB: return 9;
        case SDLK_KP_DIVIDE: return '/';
        case SDLK_KP_MULTIPLY: return '*';
        case SDLK_KP_MINUS: return '-';
        case SDLK_KP_PLUS: return '+';
        case SDLK_KP_ENTER: return 10;
        case SDLK_KP_1: return '1';
        case SDLK_KP_2: return '2';
        case SDLK_KP_3: return '3';
        case SDLK_KP_4: return '4';
        case SDLK_KP_5: return '5';
        case SDLK_KP_6: return '6';
        case SDLK_KP_7: return '7';
        case SDLK_KP_8: return '8';
        case SDLK_KP_9: return '9';
        case SDLK_KP_0: return '0';
        case SDLK_KP_PERIOD: return '.';
        case SDLK_KP_EQUALS: return '=';
        default: return ConvertSDLKeySymbol(keySymbol);
    }
}

void BuildNativeKeyMap()
{
    std::map<int32_t, int32_t>& map = NativeKeyMap();
    for (const ScancodeRange& range : kNativeKeys)
    {
        for (int32_t scancode = range.firstScancode; scancode <= range.lastScancode; ++scancode)
            map[scancode] = range.firstKeyCode + (scancode - range.firstScancode);
    }
}

int32_t LookupNativeKeyCode(int32_t scancode)
{
    std::map<int32_t, int32_t>& map = NativeKeyMap();
    const auto found = map.find(scancode);
    if (found != map.end())
        return found->second;
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES)
        map.emplace(scancode, 0);
    return 0;
}

int32_t GetNativeKeyMapSize()
{
    return static_cast<int32_t>(NativeKeyMap().size());
}
