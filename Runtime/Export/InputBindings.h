// What TolvoEngine.Input and the sensor classes ask of the input manager, with the range checks that refuse a
// key code or mouse button before the manager is touched. The desktop player has no sensors: their calls
// answer fixed neutral values.
#pragma once

#include <cstdint>

#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Export/ManagerBindings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

extern const char* const kInvalidKeyCodeMessage;         // "Invalid KeyCode enum."
extern const char* const kUnknownKeyNameFormat;          // "Input Key named: %s is unknown"
extern const char* const kInvalidMouseButtonMessage;     // "Invalid mouse button index."
extern const char* const kSensorIndexOutOfBoundsMessage; // "Index out of bounds."
extern const char* const kLocationServiceNotEnabledMessage;

// The managed records the sensor calls hand out, laid out as the C# structs.
struct AccelerationEventRecord
{
    Vector3f acceleration;
    float deltaTime;
};
struct TouchRecord
{
    int32_t fingerId;
    Vector2f position, rawPosition, positionDelta;
    float timeDelta;
    int32_t tapCount, phase, type;
    float pressure, maximumPossiblePressure, radius, radiusVariance, altitudeAngle, azimuthAngle;
};
struct LocationInfoRecord
{
    double timestamp;
    float latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy;
};
struct CompassRecord
{
    float magneticHeading, trueHeading, headingAccuracy;
    Vector3f rawVector;
    double timestamp;
};

enum InputKeyQuery
{
    kInputKeyHeld,
    kInputKeyDown,
    kInputKeyUp
};

// Key 0 is no key (false); a code outside 1-669 is refused.
bool InputGetKeyCode(int32_t key, InputKeyQuery query, ManagedException& pending);
// The name through the key-name table; a name that is no key is refused with the name.
bool InputGetKeyName(const CoreString& name, InputKeyQuery query, ManagedException& pending);
// Buttons 0-6 are key codes 323-329; any other button is refused.
bool InputGetMouseButton(int32_t button, InputKeyQuery query, ManagedException& pending);
// Clears the mouse motion and the manager's axes and keys.
void ResetInputState();
// A new string array: the platform's joysticks, then the recorded ones (none on this player).
ManagedArray InputGetJoystickNames(ManagedException& pending);
// Refused sensor records: the player has no acceleration events and no touches.
void RefuseSensorIndex(ManagedException& pending);
// The zeroed last location, after the console line every read without a running service prints.
LocationInfoRecord GetLastLocation();
// The compass record, built once on first use.
const CompassRecord& GetCompassRecord();
