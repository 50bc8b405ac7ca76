#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(InputManager)

uint32_t InputAxisNameHash(const CoreStringView& name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
    {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// --- InputBitSet ---

void InputBitSet::Resize(uint32_t bitCount)
{
    const uint32_t words = (bitCount + 31) / 32;
    m_Words.resize_initialized(words, true);
    if (words == 0)
        m_Words.shrink_to_fit();
    m_BitCount = bitCount;
    if (bitCount % 32 != 0)
        m_Words[words - 1] &= (1u << (bitCount % 32)) - 1u;
}

bool InputBitSet::Test(int bit) const
{
    if (bit < 0 || static_cast<uint32_t>(bit) >= m_BitCount)
        return false;
    return (m_Words[static_cast<uint32_t>(bit) / 32] >> (bit % 32) & 1u) != 0;
}

void InputBitSet::Set(int bit, bool value)
{
    if (bit < 0 || static_cast<uint32_t>(bit) >= m_BitCount)
        return;
    uint32_t& word = m_Words[static_cast<uint32_t>(bit) / 32];
    const uint32_t mask = 1u << (bit % 32);
    word = value ? (word | mask) : (word & ~mask);
}

void InputBitSet::ClearAll()
{
    for (uint32_t& word : m_Words)
        word = 0;
}

bool InputBitSet::Any() const
{
    for (uint32_t word : m_Words)
    {
        if (word != 0)
            return true;
    }
    return false;
}

// --- InputAxis ---

void InputAxis::SetName(const CoreStringView& name)
{
    m_Name = name;
    nameHash = InputAxisNameHash(name);
}

bool InputAxis::HasName(uint32_t hash, const CoreStringView& name) const
{
    return nameHash == hash && m_Name.size() == name.size() &&
           std::memcmp(m_Name.data(), name.data(), name.size()) == 0;
}

void InputAxis::MakeKeyAxis(int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative)
{
    type = kKeyOrButton;
    positiveButton = positive, negativeButton = negative;
    altPositiveButton = altPositive, altNegativeButton = altNegative;
    gravity = 3.0f, sensitivity = 3.0f, snap = true;
}

void InputAxis::MakeButton(int32_t positive, int32_t altPositive)
{
    type = kKeyOrButton;
    positiveButton = positive, altPositiveButton = altPositive;
    negativeButton = 0, altNegativeButton = 0;
    gravity = 1000.0f, sensitivity = 1000.0f, snap = false;
}

void InputAxis::MakeMouseAxis(int32_t source)
{
    type = kMouseMovement, axis = source;
    dead = 0.0f, sensitivity = 0.1f;
}

void InputAxis::MakeJoystickAxis(int32_t source)
{
    type = kJoystickAxis, axis = source;
    sensitivity = 1.0f, dead = 0.19f, gravity = 0.0f, snap = false, invert = false;
}

namespace
{
int Key(const char* name)
{
    return KeyNameToCode(name);
}

InputAxis& AppendAxis(dynamic_array<InputAxis>& axes, const char* name)
{
    return axes.emplace_back(CoreString(name));
}

// One frame of a key axis: toward the held direction at `sensitivity`, back to 0 at `gravity`.
void UpdateKeyAxis(InputAxis& axis, bool positive, bool negative, float dt)
{
    if (positive && negative)
    {
        axis.rawValue = 0.0f;
        return;
    }
    if (positive)
    {
        axis.rawValue = 1.0f;
        if (axis.snap && axis.value < 0.0f)
            axis.value = 0.0f;
        else
        {
            axis.value += dt * axis.sensitivity;
            if (axis.value < 0.0f)
                axis.value += dt * axis.gravity;
        }
        axis.value = std::fmin(axis.value, 1.0f);
        return;
    }
    if (negative)
    {
        axis.rawValue = -1.0f;
        if (axis.snap && axis.value > 0.0f)
            axis.value = 0.0f;
        else
        {
            axis.value -= dt * axis.sensitivity;
            if (axis.value > 0.0f)
                axis.value -= dt * axis.gravity;
        }
        axis.value = std::fmax(axis.value, -1.0f);
        return;
    }
    axis.rawValue = 0.0f;
    if (axis.gravity == 0.0f)
        return;
    const float step = dt * axis.gravity;
    if (axis.value > 0.0f)
        axis.value = std::fmax(axis.value - step, 0.0f);
    else if (axis.value < 0.0f)
        axis.value = std::fmin(axis.value + step, 0.0f);
}

float JoystickResponse(const InputAxis& axis, float v)
{
    if (v > 1.0f)
        return 1.0f;
    if (v < -1.0f)
        return -1.0f;
    if (-axis.dead < v && v < axis.dead)
        return 0.0f;
    if (v > 0.0f)
        return (v - axis.dead) / (1.0f - axis.dead);
    return -((-v - axis.dead) / (1.0f - axis.dead));
}
} // namespace

// --- InputManager ---

InputManager::InputManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    MakeDefaultAxes();
}

void InputManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<InputManager>("InputManager", kClassID, module, false));
}

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString = CoreStringView();
    MakeDefaultAxes();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

void InputManager::MakeDefaultAxes()
{
    AppendAxis(m_Axes, "Horizontal").MakeKeyAxis(Key("right"), Key("left"), Key("d"), Key("a"));
    AppendAxis(m_Axes, "Vertical").MakeKeyAxis(Key("up"), Key("down"), Key("w"), Key("s"));
    AppendAxis(m_Axes, "Fire1").MakeButton(Key("left ctrl"), Key("mouse 0"));
    AppendAxis(m_Axes, "Fire2").MakeButton(Key("left alt"), Key("mouse 1"));
    AppendAxis(m_Axes, "Fire3").MakeButton(Key("left shift"), Key("mouse 2"));
    AppendAxis(m_Axes, "Jump").MakeButton(Key("space"), 0);
    AppendAxis(m_Axes, "Mouse X").MakeMouseAxis(0);
    AppendAxis(m_Axes, "Mouse Y").MakeMouseAxis(1);
    AppendAxis(m_Axes, "Mouse ScrollWheel").MakeMouseAxis(2);
    AppendAxis(m_Axes, "Horizontal").MakeJoystickAxis(0);
    InputAxis& vertical = AppendAxis(m_Axes, "Vertical");
    vertical.MakeJoystickAxis(1);
    vertical.invert = true;
    AppendAxis(m_Axes, "Fire1").MakeButton(Key("joystick button 0"), 0);
    AppendAxis(m_Axes, "Fire2").MakeButton(Key("joystick button 1"), 0);
    AppendAxis(m_Axes, "Fire3").MakeButton(Key("joystick button 2"), 0);
    AppendAxis(m_Axes, "Jump").MakeButton(Key("joystick button 3"), 0);
    AddDefaultSubmitCancelAxes();
}

void InputManager::AddDefaultSubmitCancelAxes()
{
    AppendAxis(m_Axes, "Submit").MakeButton(Key("return"), Key("joystick button 0"));
    AppendAxis(m_Axes, "Submit").MakeButton(Key("enter"), Key("space"));
    AppendAxis(m_Axes, "Cancel").MakeButton(Key("escape"), Key("joystick button 1"));
}

void InputManager::ReadOlderLayouts(ConvertingReadSerializer& serializer)
{
    // Data from before the submit and cancel axes existed gets them, whatever axes it has.
    if (serializer.StoredVersionAtMost(1))
        AddDefaultSubmitCancelAxes();
}

void InputManager::SetKeyState(int code, bool down)
{
    const bool held = m_KeyDown.Test(code);
    if (down && !held)
        m_KeyPressedThisFrame.Set(code, true);
    if (!down && held)
        m_KeyReleasedThisFrame.Set(code, true);
    m_KeyDown.Set(code, down);
}

template <class Select>
float InputManager::SelectAxisValue(const CoreStringView& name, Select select) const
{
    const uint32_t hash = InputAxisNameHash(name);
    float result = 0.0f;
    for (const InputAxis& axis : m_Axes)
    {
        if (!axis.HasName(hash, name))
            continue;
        const float value = select(axis);
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

float InputManager::GetAxis(const CoreStringView& name) const
{
    return SelectAxisValue(name, [](const InputAxis& axis) { return axis.value; });
}

float InputManager::GetAxisRaw(const CoreStringView& name) const
{
    return SelectAxisValue(name, [](const InputAxis& axis) { return axis.GetAxisRawValue(); });
}

template <class Held>
bool InputManager::AnyAxisButton(const CoreStringView& name, bool keyAxesOnly, Held held) const
{
    const uint32_t hash = InputAxisNameHash(name);
    for (const InputAxis& axis : m_Axes)
    {
        if (!axis.HasName(hash, name) || (keyAxesOnly && axis.type != InputAxis::kKeyOrButton))
            continue;
        if (held(axis.positiveButton) || held(axis.negativeButton) || held(axis.altPositiveButton) ||
            held(axis.altNegativeButton))
            return true;
    }
    return false;
}

bool InputManager::GetButton(const CoreStringView& name) const
{
    return AnyAxisButton(name, false, [this](int code) { return GetKey(code); });
}

bool InputManager::GetButtonDown(const CoreStringView& name) const
{
    return AnyAxisButton(name, true, [this](int code) { return GetKeyDown(code); });
}

bool InputManager::GetButtonUp(const CoreStringView& name) const
{
    return AnyAxisButton(name, true, [this](int code) { return GetKeyUp(code); });
}

float InputManager::GetJoystickAxis(int row, int axis) const
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[row][axis];
}

void InputManager::SetJoystickAxis(int row, int axis, float value)
{
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[row][axis] = value;
}

void InputManager::ProcessAxes()
{
    for (float& value : m_JoystickAxes[0])
        value = 0.0f;
    for (int row = 1; row < kJoystickRowCount; ++row)
    {
        for (int i = 0; i < kJoystickAxisCount; ++i)
        {
            if (std::fabs(m_JoystickAxes[row][i]) > std::fabs(m_JoystickAxes[0][i]))
                m_JoystickAxes[0][i] = m_JoystickAxes[row][i];
        }
    }

    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : m_Axes)
    {
        if (axis.invert)
            axis.value = -axis.value;
        switch (axis.type)
        {
        case InputAxis::kMouseMovement:
        {
            const float source = axis.axis == 0   ? m_MouseDelta.x
                                 : axis.axis == 1 ? m_MouseDelta.y
                                 : axis.axis == 3 ? m_ScrollDelta.x
                                                  : m_ScrollDelta.y;
            axis.rawValue = source;
            axis.value = source * axis.sensitivity;
            break;
        }
        case InputAxis::kJoystickAxis:
        {
            const float c = GetJoystickAxis(axis.joyNum, axis.axis);
            axis.rawValue = c;
            axis.value = JoystickResponse(axis, c * axis.sensitivity);
            break;
        }
        case InputAxis::kKeyOrButton:
            UpdateKeyAxis(axis, GetKey(axis.positiveButton) || GetKey(axis.altPositiveButton),
                          GetKey(axis.negativeButton) || GetKey(axis.altNegativeButton), dt);
            break;
        default:
            break;
        }
        if (axis.invert)
        {
            axis.value = -axis.value;
            axis.rawValue = -axis.rawValue;
        }
    }
}

void InputManager::InputEndFrame()
{
    m_KeyPressedThisFrame.ClearAll();
    m_KeyReleasedThisFrame.ClearAll();
    m_MouseDelta = Vector2f::zero;
    m_ScrollDelta = Vector2f::zero;
    m_InputString = CoreStringView();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.value = 0.0f, axis.rawValue = 0.0f;
    m_KeyDown.ClearAll();
    m_KeyPressedThisFrame.ClearAll();
    m_KeyReleasedThisFrame.ClearAll();
    for (auto& row : m_JoystickAxes)
    {
        for (float& value : row)
            value = 0.0f;
    }
    m_MouseDelta = Vector2f::zero;
    m_ScrollDelta = Vector2f::zero;
}

void InputManager::AppendInputString(const CoreStringView& text)
{
    m_InputString.append(text.data(), text.size());
}

InputManager* GetInputManager()
{
    return static_cast<InputManager*>(GetGameManagerByIndex(kInputManagerSlot));
}
