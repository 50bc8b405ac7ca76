// SystemInfo from C#: the desktop's fixed answers, the machine as the platform layer reports it, the graphics
// record of a player without a device, and format queries that refuse values outside their enumerations.
#include "Runtime/Player/SystemInfoBindings.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Player/BuildSettings.h"
#include "Tools/SerializedFileWriter/SettingsManagerFixtures.h"

namespace
{
class SystemInfoBindings : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        m_SavedBuildSettings = GetBuildSettingsOrNull();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetGameManagerByIndex(kBuildSettingsSlot, m_SavedBuildSettings);
    }
    static std::string Check(const char* method)
    {
        ManagedInvocation call(TestMethod("SystemInfoChecks", method));
        return call.InvokeString().c_str();
    }
    static std::string Formats(int32_t value)
    {
        ManagedInvocation call(TestMethod("SystemInfoChecks", "Formats"));
        call.Arguments().AddInt32(value);
        return call.InvokeString().c_str();
    }
    GraphicsCaps m_SavedCaps;
    Object* m_SavedBuildSettings = nullptr;
    TestManagers m_Managers;
};

std::string TextOrNull(const char* text)
{
    return text != nullptr && text[0] != '\0' ? text : "null";
}
} // namespace

TEST_F(SystemInfoBindings, TheDesktopAnswersItsFixedValues)
{
    const std::string audio = SystemInfo::SupportsAudio() ? "True" : "False";
    EXPECT_EQ("3,-1,0,3,False,False,False,False,PC," + audio, Check("Desktop"));
}

TEST_F(SystemInfoBindings, MachineFactsComeFromThePlatformLayer)
{
    const std::string expected = std::to_string(GetProcessorCount()) + "," + std::to_string(GetPhysicalMemoryMB()) + "," +
                                 std::to_string(GetProcessorFrequencyMHz()) + "," + GetProcessorType().c_str() + "," +
                                 GetOperatingSystem().c_str() + "," + TextOrNull(GetDeviceName()) + "," +
                                 TextOrNull(GetDeviceUniqueIdentifier());
    EXPECT_EQ(expected, Check("Machine"));
    EXPECT_NE(std::string::npos, std::string(GetOperatingSystem().c_str()).find(" 64bit"));
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_GE(GetPhysicalMemoryMB(), 64);
    EXPECT_EQ(std::nullopt, PlatformTextOrNull(""));
    EXPECT_EQ(std::nullopt, PlatformTextOrNull(nullptr));
}

TEST_F(SystemInfoBindings, GraphicsAnswersReadTheCapabilityRecord)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps = GraphicsCaps();
    caps.videoMemoryMB = 511.9f;
    caps.shaderCaps = kShaderCapsBase | kShaderCapsInstancing;
    caps.npotRT = 1;
    caps.maxTextureSize = 8192;
    caps.rendererString = CoreString("Test Renderer");
    caps.sparseTextures = 2;
    const std::string level = std::to_string(ShaderCapsToLevel(caps.shaderCaps));
    // No device in the test process: the null renderer, and the device type is not the record's.
    EXPECT_EQ("511,4,True," + level + ",False,True,True,True,True,False,8192,Test Renderer,False,True,1", Check("Graphics"));

    // Without shadows in the build no device supports them.
    BuildSettings* settings = m_Managers.Make<BuildSettings>(false);
    settings->hasShadows = false;
    SetGameManagerByIndex(kBuildSettingsSlot, settings);
    caps.usesOpenGLTextureCoords = true;
    EXPECT_EQ("511,4,False," + level + ",False,False,False,True,True,False,8192,Test Renderer,False,True,1",
              Check("Graphics"));
}

TEST_F(SystemInfoBindings, FormatQueriesAreFalseOutsideTheirEnumerations)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // A device that can do everything with every format.
    for (uint32_t& mask : caps.formatSupport.masks)
        mask = 0xFFFFFFFFu;
    EXPECT_EQ("True,True,False", Formats(0)); // texture format 0 names no format
    EXPECT_EQ("True,True,True", Formats(4));
    struct Case
    {
        int32_t value;
        const char* expected;
    };
    const Case cases[] = {{-1, "False,False,False"}, {kRTFormatCount, "False,False,True"},
                          {kTexFormatTotalCount, "False,False,False"}, {INT32_MAX, "False,False,False"},
                          {INT32_MIN, "False,False,False"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Formats(c.value)) << c.value;
    // Before a device fills the record nothing is supported.
    caps = GraphicsCaps();
    EXPECT_EQ("False,False,False", Formats(4));
}
