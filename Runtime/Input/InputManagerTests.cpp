// Tests of the input manager's least form: key names, key state, axes by name, the quit flags and the stored
// axes (key names, old data that gains the submit and cancel axes).
#include <cstring>
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyNames.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
InputManager* MakeInputManager()
{
    return static_cast<InputManager*>(ProduceObject(InputManager::GetClassType(), InputManager::GetClassType(), 0,
                                                    kMemBaseObject, kCreateObjectDefault));
}

// The manager as stored at a version: 1 is data from before the submit and cancel axes.
template <int kVersion>
struct InputManagerStored
{
    static constexpr int kSerializeVersion = kVersion;
    static const char* GetTypeString() { return "InputManager"; }
    dynamic_array<InputAxis> m_Axes;
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(m_Axes, "m_Axes");
    }
};
// The manager stored by a writer that had no axes.
struct InputManagerStoredWithoutAxes
{
    static constexpr int kSerializeVersion = 2;
    static const char* GetTypeString() { return "InputManager"; }
    int32_t m_Other = 5;
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(m_Other, "m_Other");
    }
};
} // namespace

class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        m_Input = MakeInputManager();
    }
    void TearDown() override { DeleteObject(m_Input); }

    InputAxis& AddAxis(const char* name, InputAxis::Type type = InputAxis::kKeyOrButton)
    {
        InputAxis& axis = m_Input->GetAxes().emplace_back(CoreString(name));
        axis.type = type;
        return axis;
    }

    InputManager* m_Input = nullptr;
};

TEST(KeyNamesTest, NamesAndCodes)
{
    struct Case
    {
        const char* name;
        int code;
    };
    const Case kCases[] = {
        {"space", 32},         {"Space", 0},         {"", 0},
        {"backspace", 8},      {"!", 33},            {"0", 48},
        {"@", 64},             {"[", 91},            {"`", 96},
        {"a", 97},             {"z", 122},           {"delete", 127},
        {"world 0", 160},      {"world 95", 255},    {"[0]", 256},
        {"[+]", 270},          {"return", 13},       {"enter", 271},
        {"equals", 272},       {"=", 61},            {"page down", 281},
        {"f1", 282},           {"f15", 296},         {"numlock", 300},
        {"left ctrl", 306},    {"Left Ctrl", 0},     {"undo", 322},
        {"mouse 0", 323},      {"mouse 6", 329},     {"joystick button 0", 330},
        {"joystick button 19", 349}, {"joystick 1 button 0", 350}, {"joystick 16 button 19", 669},
        {"joystick 17 button 0", 0}, {"A", 0},       {"left ctrl ", 0},
    };
    for (const Case& c : kCases)
    {
        EXPECT_EQ(KeyNameToCode(c.name), c.code) << c.name;
        if (c.code != 0)
        {
            EXPECT_EQ(KeyCodeToName(c.code), c.name) << c.code;
        }
    }
    for (int code : {0, 37, 65, 90, 123, 297, 299, 670, -1, 100000})
        EXPECT_EQ(KeyCodeToName(code), "") << code;
    // A name with an embedded NUL is no key.
    EXPECT_EQ(KeyNameToCode(CoreStringView("a\0b", 3)), 0);

    EXPECT_EQ(JoystickButtonKeyCode(0, 3), 333);
    EXPECT_EQ(JoystickButtonKeyCode(2, 5), 375);
    EXPECT_EQ(JoystickButtonKeyCode(16, 19), 669);
    EXPECT_EQ(JoystickButtonKeyCode(17, 0), 0);
    EXPECT_EQ(JoystickButtonKeyCode(1, 20), 0);
    EXPECT_EQ(JoystickButtonName(3, 1), "joystick 3 button 1");

    // Every named code maps back to itself: no two codes share a name.
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const CoreString name = KeyCodeToName(code);
        if (name.empty())
            continue;
        ++named;
        EXPECT_EQ(KeyNameToCode(name), code) << name.c_str();
    }
    EXPECT_EQ(named, 578);
}

TEST_F(InputManagerTest, NewManagerHasTheDefaultAxesAndIdleState)
{
    EXPECT_EQ(GetInputManager(), nullptr);
    const dynamic_array<InputAxis>& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 18u);
    const char* const kNames[] = {"Horizontal", "Vertical", "Fire1",   "Fire2",  "Fire3",  "Jump",
                                  "Mouse X",    "Mouse Y",  "Mouse ScrollWheel", "Horizontal", "Vertical",
                                  "Fire1",      "Fire2",    "Fire3",   "Jump",   "Submit", "Submit",
                                  "Cancel"};
    for (uint32_t i = 0; i < axes.size(); ++i)
    {
        EXPECT_EQ(axes[i].GetName(), kNames[i]) << i;
        EXPECT_EQ(axes[i].GetNameHash(), InputAxisNameHash(kNames[i])) << i;
    }
    EXPECT_EQ(axes[0].positiveButton, 275);
    EXPECT_EQ(axes[0].altNegativeButton, 97);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_EQ(axes[2].altPositiveButton, 323);
    EXPECT_EQ(axes[2].gravity, 1000.0f);
    EXPECT_EQ(axes[8].axis, 2);
    EXPECT_EQ(axes[8].dead, 0.0f);
    EXPECT_TRUE(axes[10].invert);
    EXPECT_EQ(axes[10].dead, 0.19f);
    EXPECT_EQ(axes[16].altPositiveButton, 32);

    EXPECT_FALSE(m_Input->GetAnyKey());
    EXPECT_TRUE(m_Input->GetEatKeyPressOnTextFieldFocus());
    EXPECT_TRUE(m_Input->GetSimulateMouseWithTouches());
    EXPECT_FALSE(m_Input->GetShouldQuit());
    EXPECT_FALSE(m_Input->GetQuitPending());
    EXPECT_EQ(m_Input->GetKeyDownSet().GetWordCount(), 21u);

    // Reset rebuilds the defaults rather than adding to them.
    AddAxis("Extra");
    m_Input->Reset();
    EXPECT_EQ(m_Input->GetAxes().size(), 18u);
}

TEST_F(InputManagerTest, InSlotOneAsTheInputManager)
{
    SetGameManagerByIndex(kInputManagerSlot, m_Input);
    EXPECT_EQ(GetInputManager(), m_Input);
    EXPECT_STREQ(m_Input->GetName(), "InputManager");
    EXPECT_EQ(InputManager::GetClassType(), FindTypeByName("InputManager"));
    EXPECT_EQ(InputManager::GetClassType()->GetPersistentTypeID(), 13);
    SetGameManagerByIndex(kInputManagerSlot, nullptr);
}

TEST_F(InputManagerTest, QuitFlagsAreSetAndClearedTogether)
{
    m_Input->RequestQuit();
    EXPECT_TRUE(m_Input->GetShouldQuit());
    EXPECT_TRUE(m_Input->GetQuitPending());
    m_Input->CancelQuit();
    EXPECT_FALSE(m_Input->GetShouldQuit());
    EXPECT_FALSE(m_Input->GetQuitPending());
    m_Input->SetShouldQuit(true);
    EXPECT_TRUE(m_Input->GetShouldQuit());
    EXPECT_FALSE(m_Input->GetQuitPending());
}

TEST_F(InputManagerTest, KeyStateAcrossFrames)
{
    m_Input->SetKeyState(97, true);
    EXPECT_TRUE(m_Input->GetKey(97));
    EXPECT_TRUE(m_Input->GetKeyDown(97));
    EXPECT_TRUE(m_Input->GetAnyKey());
    EXPECT_TRUE(m_Input->GetAnyKeyDown());
    m_Input->InputEndFrame();
    EXPECT_TRUE(m_Input->GetKey(97));
    EXPECT_FALSE(m_Input->GetKeyDown(97));
    EXPECT_TRUE(m_Input->GetAnyKey());
    EXPECT_FALSE(m_Input->GetAnyKeyDown());
    m_Input->SetKeyState(97, true); // a repeated down changes nothing
    EXPECT_FALSE(m_Input->GetKeyDown(97));

    // A press and release within one frame still counts as held for that frame.
    m_Input->SetKeyState(669, true);
    m_Input->SetKeyState(669, false);
    EXPECT_TRUE(m_Input->GetKey(669));
    EXPECT_TRUE(m_Input->GetKeyUp(669));
    m_Input->InputEndFrame();
    EXPECT_FALSE(m_Input->GetKey(669));
    EXPECT_FALSE(m_Input->GetKeyUp(669));

    // Codes outside the sets are neither stored nor held.
    for (int code : {-1, 670, 671, 1 << 30})
    {
        m_Input->SetKeyState(code, true);
        EXPECT_FALSE(m_Input->GetKey(code)) << code;
    }
    EXPECT_EQ(m_Input->GetKeyDownSet().GetWords()[20] >> 30, 0u);

    m_Input->ResetInputAxes();
    EXPECT_FALSE(m_Input->GetAnyKey());
}

TEST_F(InputManagerTest, AxesByNameTakeTheLargestMagnitude)
{
    m_Input->GetAxes().clear();
    AddAxis("Steer").value = 0.5f;
    AddAxis("Steer").value = -0.75f;
    AddAxis("Steer").value = 0.75f; // a tie keeps the earlier axis
    AddAxis("Steer2").value = 1.0f;
    AddAxis("steer").value = 1.0f;
    EXPECT_EQ(m_Input->GetAxis("Steer"), -0.75f);
    EXPECT_EQ(m_Input->GetAxis("Nothing"), 0.0f);
    EXPECT_EQ(m_Input->GetAxis(""), 0.0f);

    // Raw: a key axis answers its raw value, mouse and joystick axes their value.
    m_Input->GetAxes().clear();
    InputAxis& keys = AddAxis("Look");
    keys.value = 0.2f, keys.rawValue = 1.0f;
    InputAxis& mouse = AddAxis("Look", InputAxis::kMouseMovement);
    mouse.value = -0.6f, mouse.rawValue = -100.0f;
    EXPECT_EQ(m_Input->GetAxisRaw("Look"), 1.0f);
    EXPECT_EQ(m_Input->GetAxis("Look"), -0.6f);
}

TEST_F(InputManagerTest, ButtonsByName)
{
    m_Input->GetAxes().clear();
    AddAxis("Aim", InputAxis::kMouseMovement).positiveButton = 324;
    AddAxis("Aim").altNegativeButton = 120;
    m_Input->SetKeyState(324, true);
    EXPECT_TRUE(m_Input->GetButton("Aim")); // any axis type
    EXPECT_FALSE(m_Input->GetButtonDown("Aim")); // key axes only
    m_Input->SetKeyState(120, true);
    EXPECT_TRUE(m_Input->GetButtonDown("Aim"));
    EXPECT_FALSE(m_Input->GetButton("aim"));
    m_Input->InputEndFrame();
    m_Input->SetKeyState(120, false);
    EXPECT_TRUE(m_Input->GetButtonUp("Aim"));
    EXPECT_FALSE(m_Input->GetButtonDown("Aim"));
}

TEST_F(InputManagerTest, KeyAxisMovesAtItsSensitivityWithoutATimeManager)
{
    // Without a time manager a frame has no length: the raw value follows the keys, the value stays.
    m_Input->SetKeyState(KeyNameToCode("right"), true);
    m_Input->ProcessAxes();
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(m_Input->GetAxis("Horizontal"), 0.0f);

    // The joystick row 0 merges the rows by magnitude; the inverted joystick axis negates.
    m_Input->SetJoystickAxis(2, 1, -0.5f);
    m_Input->SetJoystickAxis(17, 1, 1.0f); // ignored
    m_Input->ProcessAxes();
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 1), -0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 28), 0.0f);
    EXPECT_FLOAT_EQ(m_Input->GetAxis("Vertical"), (0.5f - 0.19f) / (1.0f - 0.19f));
}

TEST_F(InputManagerTest, StoredAxesUseKeyNames)
{
    m_Input->GetAxes().clear();
    InputAxis& fire = AddAxis("Fire");
    fire.MakeButton(306, 0);
    fire.negativeButton = 323;

    const std::vector<uint8_t> bytes = WriteObjectBytes(*m_Input);
    // Count, then "Fire", two empty descriptive names, then negativeButton "mouse 0" and positiveButton
    // "left ctrl".
    const uint8_t kStart[] = {1, 0, 0, 0, 4, 0, 0, 0, 'F', 'i', 'r', 'e', 0, 0, 0, 0, 0, 0, 0, 0,
                              7, 0, 0, 0, 'm', 'o', 'u', 's', 'e', ' ', '0', 0, 9, 0, 0, 0, 'l', 'e',
                              'f', 't', ' ', 'c', 't', 'r', 'l', 0, 0, 0};
    ASSERT_GE(bytes.size(), sizeof(kStart));
    EXPECT_EQ(std::memcmp(bytes.data(), kStart, sizeof(kStart)), 0);

    InputManager* read = MakeInputManager();
    ASSERT_TRUE(ReadObjectBytes(*read, bytes));
    ASSERT_EQ(read->GetAxes().size(), 1u);
    const InputAxis& axis = read->GetAxes()[0];
    EXPECT_EQ(axis.positiveButton, 306);
    EXPECT_EQ(axis.negativeButton, 323);
    EXPECT_EQ(axis.gravity, 1000.0f);
    EXPECT_EQ(axis.GetNameHash(), InputAxisNameHash("Fire"));
    EXPECT_EQ(read->GetAxis("Fire"), 0.0f);

    // A name in another case is no key: that button is absent.
    std::vector<uint8_t> upper = bytes;
    std::memcpy(&upper[36], "Left Ctrl", 9);
    ASSERT_TRUE(ReadObjectBytes(*read, upper));
    EXPECT_EQ(read->GetAxes()[0].positiveButton, 0);
    DeleteObject(read);
}

TEST_F(InputManagerTest, VersionOneDataGainsSubmitAndCancel)
{
    InputManagerStored<1> stored;
    stored.m_Axes.emplace_back(CoreString("Submit")).MakeButton(13, 0);
    const TypeTree tree = BuildValueTypeTree(stored);
    const std::vector<uint8_t> bytes = WriteValueBytes(stored);

    ASSERT_TRUE(ConvertingReadObjectBytes(*m_Input, tree, bytes));
    const dynamic_array<InputAxis>& axes = m_Input->GetAxes();
    ASSERT_EQ(axes.size(), 4u);
    EXPECT_EQ(axes[0].GetName(), "Submit");
    EXPECT_EQ(axes[1].GetName(), "Submit");
    EXPECT_EQ(axes[2].GetName(), "Submit");
    EXPECT_EQ(axes[3].GetName(), "Cancel");

    // A stored manager without axes keeps the axes it had.
    InputManagerStoredWithoutAxes withoutAxes;
    const std::vector<uint8_t> otherBytes = WriteValueBytes(withoutAxes);
    const ConvertingReadResult read = ConvertingReadWith(
        BuildValueTypeTree(withoutAxes), otherBytes.data(), otherBytes.size(),
        [&](ConvertingReadSerializer& serializer) { m_Input->VirtualSerialize(serializer); }, 0,
        m_Input->GetMemoryLabel());
    ASSERT_FALSE(read.failed);
    EXPECT_EQ(m_Input->GetAxes().size(), 4u);

    // Data of the current version gets nothing appended.
    InputManagerStored<2> current;
    ASSERT_TRUE(ConvertingReadObjectBytes(*m_Input, BuildValueTypeTree(current), WriteValueBytes(current)));
    EXPECT_EQ(m_Input->GetAxes().size(), 0u);
}
