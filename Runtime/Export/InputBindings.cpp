#include "Runtime/Export/InputBindings.h"

#include "Runtime/Export/Input.gen.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassLookup.h"

const char* const kInvalidKeyCodeMessage = "Invalid KeyCode enum.";
const char* const kUnknownKeyNameFormat = "Input Key named: %s is unknown";
const char* const kInvalidMouseButtonMessage = "Invalid mouse button index.";
const char* const kSensorIndexOutOfBoundsMessage = "Index out of bounds.";
const char* const kLocationServiceNotEnabledMessage =
    "Location service updates are not enabled. Check LocationService.status before querying last location.\n";

namespace
{
bool QueryKey(int32_t code, InputKeyQuery query)
{
    const InputManager* input = GetInputManager();
    if (input == nullptr)
        return false;
    switch (query)
    {
    case kInputKeyDown:
        return input->GetKeyDown(code);
    case kInputKeyUp:
        return input->GetKeyUp(code);
    default:
        return input->GetKey(code);
    }
}
} // namespace

bool InputGetKeyCode(int32_t key, InputKeyQuery query, ManagedException& pending)
{
    if (key == 0)
        return false;
    if (key < 0 || key >= kKeyCodeCount)
    {
        pending = CreateArgumentException("%s", kInvalidKeyCodeMessage);
        return false;
    }
    return QueryKey(key, query);
}

bool InputGetKeyName(const CoreString& name, InputKeyQuery query, ManagedException& pending)
{
    const int32_t key = KeyNameToCode(name);
    if (key == 0)
    {
        pending = CreateArgumentException(kUnknownKeyNameFormat, name.c_str());
        return false;
    }
    return InputGetKeyCode(key, query, pending);
}

bool InputGetMouseButton(int32_t button, InputKeyQuery query, ManagedException& pending)
{
    if (button < 0 || button >= kMouseButtonKeyCodeCount)
    {
        pending = CreateArgumentException("%s", kInvalidMouseButtonMessage);
        return false;
    }
    return QueryKey(kFirstMouseButtonKeyCode + button, query);
}

void ResetInputState()
{
    // The mouse motion the platform collected is the manager's own: the reset clears it with the rest.
    if (InputManager* input = GetInputManager())
        input->ResetInputAxes();
}

ManagedArray InputGetJoystickNames(ManagedException& pending)
{
    // No joystick layer on this player yet: no connected and no recorded names.
    return CreateBindingArray(GetCorlibManagedClasses().string, sizeof(ManagedObject*), 0, pending);
}

void RefuseSensorIndex(ManagedException& pending)
{
    pending = CreateArgumentException("%s", kSensorIndexOutOfBoundsMessage);
}

LocationInfoRecord GetLastLocation()
{
    // The service never runs on this player, so every read prints the reminder.
    ConsolePrintf("%s", kLocationServiceNotEnabledMessage);
    return LocationInfoRecord{};
}

const CompassRecord& GetCompassRecord()
{
    static const CompassRecord s_Compass{};
    return s_Compass;
}

ManagedArray Input_GetJoystickNames_Custom(ManagedException& pending)
{
    return InputGetJoystickNames(pending);
}
