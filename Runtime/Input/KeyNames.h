// Engine key codes (0-669; mouse button N is 323 + N, joystick buttons from 330) and their fixed names, as
// stored axes, the by-name key queries and the input dialog spell them.
#pragma once

#include "Runtime/Strings/CoreString.h"

enum : int
{
    kKeyCodeCount = 670,
    kFirstMouseButtonKeyCode = 323,
    kMouseButtonKeyCodeCount = 7,
    kFirstJoystickButtonKeyCode = 330
};

// The name of a code; empty for codes without a key and for codes outside 0-669.
CoreString KeyCodeToName(int code);
// The code of an exact, case-sensitive name; 0 for the empty name and for names that are no key.
int KeyNameToCode(const CoreStringView& name);
// "joystick button %d" for joystick 0, else "joystick %d button %d".
CoreString JoystickButtonName(int joystick, int button);
// The code of that name: joystick 0-16 and button 0-19, else 0.
int JoystickButtonKeyCode(int joystick, int button);
