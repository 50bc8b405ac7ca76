// `InputManager` (class 13, game-manager slot 1): the legacy input state that the platform layer writes during
// the event pump and scripts read — three key bit sets, pointer and scroll, typed and composed text, the
// project's named virtual axes and the two quit-request flags the frame loop watches.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Strings/CoreString.h"

class ConvertingReadSerializer;

// FNV-1a over the bytes of an axis name; axes are looked up by it before their names are compared.
uint32_t InputAxisNameHash(const CoreStringView& name);

// A growable set of bits in 32-bit words; the bits of the last word above the bit count stay clear.
class InputBitSet
{
public:
    explicit InputBitSet(uint32_t bitCount = kKeyCodeCount) { Resize(bitCount); }

    uint32_t GetBitCount() const { return m_BitCount; }
    uint32_t GetWordCount() const { return m_Words.size(); }
    const uint32_t* GetWords() const { return m_Words.data(); }
    // Words above the bit count; a count of 0 frees them.
    void Resize(uint32_t bitCount);
    // False for a bit outside the set.
    bool Test(int bit) const;
    // A bit outside the set is ignored.
    void Set(int bit, bool value);
    void ClearAll();
    bool Any() const;

private:
    dynamic_array<uint32_t> m_Words;
    uint32_t m_BitCount = 0;
};

// One named virtual axis ("Horizontal", "Fire1"): key codes, source and response.
struct InputAxis
{
    enum Type : int32_t
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2
    };
    static constexpr int kSerializeVersion = 3;
    static const char* GetTypeString() { return "InputAxis"; }

    InputAxis() = default;
    explicit InputAxis(const CoreString& name) { SetName(name); }

    const CoreString& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return nameHash; }
    void SetName(const CoreStringView& name);
    bool HasName(uint32_t hash, const CoreStringView& name) const;

    void MakeKeyAxis(int32_t positive, int32_t negative, int32_t altPositive, int32_t altNegative);
    void MakeButton(int32_t positive, int32_t altPositive);
    void MakeMouseAxis(int32_t source);
    void MakeJoystickAxis(int32_t source);

    // `rawValue` for a key axis, `value` for mouse and joystick axes.
    float GetAxisRawValue() const { return type == kKeyOrButton ? rawValue : value; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

    CoreString m_Name;
    uint32_t nameHash = InputAxisNameHash(CoreStringView());
    CoreString descriptiveName;
    CoreString descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kKeyOrButton;
    float value = 0.0f;
    float rawValue = 0.0f;
    int32_t axis = 0;
    float gravity = 0.0f;
    float dead = 0.001f;
    float sensitivity = 0.1f;
    bool snap = false;
    bool invert = false;

private:
    template <class Serializer>
    static void TransferButton(Serializer& serializer, int32_t& code, const char* name);
};

class InputManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)

    static constexpr int32_t kClassID = 13;
    static constexpr int kSerializeVersion = 2;
    static constexpr int kJoystickRowCount = 17;
    static constexpr int kJoystickAxisCount = 28;

    InputManager(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass(const char* module);

    void Reset() override;
    void CheckConsistency() override;

    // The 18 axes of a new project, then (for old data) the two "Submit" and the "Cancel" axis.
    void MakeDefaultAxes();
    void AddDefaultSubmitCancelAxes();
    dynamic_array<InputAxis>& GetAxes() { return m_Axes; }
    const dynamic_array<InputAxis>& GetAxes() const { return m_Axes; }

    // Keys by code; codes outside the bit sets read as up and are not stored.
    void SetKeyState(int code, bool down);
    bool GetKey(int code) const { return m_KeyDown.Test(code) || m_KeyPressedThisFrame.Test(code); }
    bool GetKeyDown(int code) const { return m_KeyPressedThisFrame.Test(code); }
    bool GetKeyUp(int code) const { return m_KeyReleasedThisFrame.Test(code); }
    bool GetAnyKey() const { return m_KeyDown.Any() || m_KeyPressedThisFrame.Any(); }
    bool GetAnyKeyDown() const { return m_KeyPressedThisFrame.Any(); }
    const InputBitSet& GetKeyDownSet() const { return m_KeyDown; }
    const InputBitSet& GetKeyPressedThisFrameSet() const { return m_KeyPressedThisFrame; }
    const InputBitSet& GetKeyReleasedThisFrameSet() const { return m_KeyReleasedThisFrame; }

    // Axes by name: the value of largest magnitude over every axis of that name, the earlier winning ties;
    // 0 when none has it.
    float GetAxis(const CoreStringView& name) const;
    float GetAxisRaw(const CoreStringView& name) const;
    bool GetButton(const CoreStringView& name) const;
    bool GetButtonDown(const CoreStringView& name) const;
    bool GetButtonUp(const CoreStringView& name) const;

    // Joystick values: row 0 merges rows 1-16; anything outside 17 x 28 reads 0 and is not stored.
    float GetJoystickAxis(int row, int axis) const;
    void SetJoystickAxis(int row, int axis, float value);

    // Frame steps of the player loop: the axes at frame start, the per-frame state at frame end.
    void ProcessAxes();
    void InputEndFrame();
    void ResetInputAxes();

    const Vector2f& GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(const Vector2f& position) { m_MousePosition = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetScrollDelta() const { return m_ScrollDelta; }
    void SetScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }

    const CoreString& GetInputString() const { return m_InputString; }
    void AppendInputString(const CoreStringView& text);
    const CoreString& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const CoreStringView& text) { m_CompositionString = text; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool value) { m_TextFieldInput = value; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool value) { m_EatKeyPressOnTextFieldFocus = value; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool value) { m_SimulateMouseWithTouches = value; }

    // The quit request: `Application.Quit` and the platform's quit event set both flags, `CancelQuit` clears
    // both; the frame loop ends the player when `quitRequested` is set. Lock-free atomics, so a signal handler
    // may set them.
    void SetQuitPending(bool value) { m_QuitPending.store(value, std::memory_order_relaxed); }
    void SetShouldQuit(bool value) { m_QuitRequested.store(value, std::memory_order_relaxed); }
    bool GetQuitPending() const { return m_QuitPending.load(std::memory_order_relaxed); }
    bool GetShouldQuit() const { return m_QuitRequested.load(std::memory_order_relaxed); }
    void RequestQuit() { SetQuitPending(true), SetShouldQuit(true); }
    void CancelQuit() { SetQuitPending(false), SetShouldQuit(false); }

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    template <class Select>
    float SelectAxisValue(const CoreStringView& name, Select select) const;
    template <class Held>
    bool AnyAxisButton(const CoreStringView& name, bool keyAxesOnly, Held held) const;
    void ReadOlderLayouts(ConvertingReadSerializer& serializer);

    dynamic_array<InputAxis> m_Axes;
    InputBitSet m_KeyDown;
    InputBitSet m_KeyPressedThisFrame;
    InputBitSet m_KeyReleasedThisFrame;
    Vector2f m_MouseDelta{0.0f, 0.0f};
    Vector2f m_ScrollDelta{0.0f, 0.0f};
    Vector2f m_MousePosition{0.0f, 0.0f};
    float m_JoystickAxes[kJoystickRowCount][kJoystickAxisCount] = {};
    CoreString m_InputString;
    CoreString m_CompositionString;
    Vector2f m_CompositionCursorPos{0.0f, 0.0f};
    bool m_TextFieldInput = false;
    bool m_EatKeyPressOnTextFieldFocus = true;
    int32_t m_IMECompositionMode = 0;
    bool m_IMEIsSelected = false;
    std::atomic<bool> m_QuitPending{false};
    std::atomic<bool> m_QuitRequested{false};
    bool m_SimulateMouseWithTouches = true;
};
static_assert(std::atomic<bool>::is_always_lock_free, "the quit flags are set from signal handlers");

// The manager of slot 1, null before the global managers are loaded.
InputManager* GetInputManager();

template <class Serializer>
void InputAxis::TransferButton(Serializer& serializer, int32_t& code, const char* name)
{
    // Stored as the key's name: code 0 is the empty name, an unknown name reads as 0. A converting read
    // without the field keeps the code.
    CoreString keyName;
    if constexpr (!Serializer::kIsReadingStatic)
        keyName = KeyCodeToName(code);
    serializer.Transfer(keyName, name);
    if constexpr (Serializer::kIsReadingStatic)
    {
        if (serializer.DidReadLastField())
            code = KeyNameToCode(keyName);
    }
}

template <class Serializer>
void InputAxis::Serialize(Serializer& serializer)
{
    serializer.DeclareVersion(kSerializeVersion);
    serializer.Transfer(m_Name, "m_Name");
    serializer.Transfer(descriptiveName, "descriptiveName");
    serializer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferButton(serializer, negativeButton, "negativeButton");
    TransferButton(serializer, positiveButton, "positiveButton");
    TransferButton(serializer, altNegativeButton, "altNegativeButton");
    TransferButton(serializer, altPositiveButton, "altPositiveButton");
    serializer.Transfer(gravity, "gravity");
    serializer.Transfer(dead, "dead");
    serializer.Transfer(sensitivity, "sensitivity");
    serializer.Transfer(snap, "snap");
    serializer.Transfer(invert, "invert");
    serializer.Align();
    serializer.Transfer(type, "type");
    serializer.Transfer(axis, "axis");
    serializer.Transfer(joyNum, "joyNum");
    // Every reader and the reference visit keep the hash equal to the name.
    nameHash = InputAxisNameHash(m_Name);
}

template <class Serializer>
void InputManager::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    serializer.Transfer(m_Axes, "m_Axes");
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
        ReadOlderLayouts(serializer);
}
