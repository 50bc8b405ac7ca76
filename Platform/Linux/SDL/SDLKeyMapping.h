// SDL key symbols and scancodes to engine key codes, and the character a key symbol types when no text event
// comes with it. Symbols follow the keyboard layout; scancodes are physical positions.
#pragma once

#include <cstdint>

// 0 for a symbol the engine has no key for.
int32_t ConvertSDLKeySymbol(int32_t keySymbol);
// The keypad's digits and operators type their characters; every other symbol types its key code.
int32_t GetSDLKeyCharacter(int32_t keySymbol);

// (Re)assigns every scancode the engine knows in the process-wide native key map.
void BuildNativeKeyMap();
// The mapped key code, 0 for a scancode the map does not know (which is then kept as 0 so later presses of
// that key cost one search). Scancodes outside SDL's range are not kept, so a stray value cannot grow the map.
int32_t LookupNativeKeyCode(int32_t scancode);
// Entries in the native key map; for diagnostics and tests.
int32_t GetNativeKeyMapSize();
