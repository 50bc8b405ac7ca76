#include "Runtime/Player/PlayerSettings.h"

#include <cmath>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(PlayerSettings)

const char* const kOrientationOutOfRangeMessage = "orientation out of range";
const char* const kOrientationOutOfRangeIgnoringMessage = "orientation out of range, ignoring";
const char* const kAllOrientationsDisabledMessage =
    "all orientations are disabled for auto-rotation. Enabling Portrait";
const char* const kMacCaptureDisplayDeprecatedMessage =
    "MacFullscreenMode.CaptureDisplay is deprecated and no longer supported. Will use "
    "MacFullscreenMode.FullscreenWindow instead.";
const char* const kOculusSharedDepthBufferInPlayMessage =
    "Oculus Shared Depth Buffer cannot be set while the Editor is in Play mode.";
const char* const kOculusDashSupportInPlayMessage = "Oculus Dash Support cannot be set while the Editor is in Play mode.";

namespace
{
PlayerSettings::DefaultCursorFunction s_DefaultCursorFunction = nullptr;
PlayerSettings::HasGfxDeviceFunction s_HasGfxDeviceFunction = nullptr;

// The world always plays in the player.
constexpr bool kWorldIsPlaying = true;

const struct
{
    const char* oldName;
    const char* newName;
} kFieldRenames[] = {
    {"defaultWebScreenWidth", "defaultScreenWidthWeb"},
    {"defaultWebScreenHeight", "defaultScreenHeightWeb"},
    {"iPhoneBundleVersion", "bundleVersion"},
    {"enableHWStatistics", "submitAnalytics"},
    {"Override IPod Music", "muteOtherAudioSources"},
    {"singlePassStereoRendering", "m_StereoRenderingPath"},
};

void ReportScriptWarning(const char* message)
{
    ReportLogMessage(message, kLogModeWarning);
}

void ResizeStackTraceTypes(dynamic_array<int32_t>& types)
{
    const uint32_t held = types.size();
    types.resize_initialized(PlayerSettings::kLogTypeCount, true);
    for (uint32_t i = held; i < static_cast<uint32_t>(PlayerSettings::kLogTypeCount); ++i)
        types[i] = kStackTraceLogScriptOnly;
}
} // namespace

void SplashScreenSettings::Reset()
{
    PlayerSettings* owner = m_Owner;
    *this = SplashScreenSettings(owner);
}

PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ResizeStackTraceTypes(m_StackTraceTypes);
    m_ColorGamuts.push_back(0);
}

void PlayerSettings::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<PlayerSettings>("PlayerSettings", kClassID, module, false);
    info.initializeClass = &PlayerSettings::InitializeClass;
    info.postInitializeClass = &PlayerSettings::PostGraphicsInit;
    RegisterType(info);
}

void PlayerSettings::InitializeClass()
{
    for (const auto& rename : kFieldRenames)
        RegisterSerializedFieldRename("PlayerSettings", rename.oldName, rename.newName);
}

void PlayerSettings::PostGraphicsInit()
{
    if (PlayerSettings* settings = GetPlayerSettingsOrNull())
        settings->ApplyDefaultCursor();
}

void PlayerSettings::Reset()
{
    Super::Reset();
    // The identity and the names stay as constructed; the stack-trace modes keep the entries already held.
    const GUID guid = productGUID;
    const CoreString cloud = cloudProjectId, project = projectName, organization = organizationId;
    const CoreString company = companyName, product = productName;
    dynamic_array<int32_t> stackTraceTypes(m_StackTraceTypes);
    static_cast<PlayerSettingsFields&>(*this) = PlayerSettingsFields();
    productGUID = guid;
    cloudProjectId = cloud;
    projectName = project;
    organizationId = organization;
    companyName = company;
    productName = product;
    m_StackTraceTypes = stackTraceTypes;
    ResizeStackTraceTypes(m_StackTraceTypes);
    m_ColorGamuts.push_back(0);
    m_SplashScreen.Reset();
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_ActiveColorSpace = m_ActiveColorSpace > 0 ? 1 : 0;
    targetPixelDensity = targetPixelDensity < 30 ? 30 : (targetPixelDensity > 1000 ? 1000 : targetPixelDensity);
    if (m_StackTraceTypes.size() > static_cast<uint32_t>(kLogTypeCount))
        m_StackTraceTypes.resize_initialized(kLogTypeCount, true);
    ResizeStackTraceTypes(m_StackTraceTypes);
    if (xboxOnePresentImmediateThreshold > 100)
        xboxOnePresentImmediateThreshold = 100;
}

void PlayerSettings::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode == 1 || mode == 2) && s_HasGfxDeviceFunction != nullptr && s_HasGfxDeviceFunction())
        ApplyDefaultCursor();
    for (int type = 0; type < kLogTypeCount; ++type)
        SetStackTraceLogType(static_cast<LogType>(type), static_cast<StackTraceLogType>(GetStackTraceType(static_cast<LogType>(type))));
}

int32_t PlayerSettings::GetStackTraceType(LogType type) const
{
    const uint32_t index = static_cast<uint32_t>(type);
    return index < m_StackTraceTypes.size() ? m_StackTraceTypes[index] : kStackTraceLogScriptOnly;
}

void PlayerSettings::SetStackTraceType(LogType type, StackTraceLogType mode)
{
    const uint32_t index = static_cast<uint32_t>(type);
    if (index >= static_cast<uint32_t>(kLogTypeCount))
        return;
    SetStackTraceLogType(type, mode);
    ResizeStackTraceTypes(m_StackTraceTypes);
    m_StackTraceTypes[index] = mode;
}

bool PlayerSettings::GetAutorotation(int32_t orientation) const
{
    switch (orientation)
    {
        case 0: return allowedAutorotateToPortrait;
        case 1: return allowedAutorotateToPortraitUpsideDown;
        case 2: return allowedAutorotateToLandscapeRight;
        case 3: return allowedAutorotateToLandscapeLeft;
        default: ErrorString(kOrientationOutOfRangeMessage); return false;
    }
}

void PlayerSettings::SetAutorotation(int32_t orientation, bool value)
{
    switch (orientation)
    {
        case 0: allowedAutorotateToPortrait = value; break;
        case 1: allowedAutorotateToPortraitUpsideDown = value; break;
        case 2: allowedAutorotateToLandscapeRight = value; break;
        case 3: allowedAutorotateToLandscapeLeft = value; break;
        default: ErrorString(kOrientationOutOfRangeIgnoringMessage); break;
    }
    if (!allowedAutorotateToPortrait && !allowedAutorotateToPortraitUpsideDown && !allowedAutorotateToLandscapeRight &&
        !allowedAutorotateToLandscapeLeft && defaultScreenOrientation == 4)
    {
        ErrorString(kAllOrientationsDisabledMessage);
        allowedAutorotateToPortrait = true;
    }
}

void PlayerSettings::SetMacFullscreenMode(int32_t mode)
{
    if (mode == 0)
    {
        ReportScriptWarning(kMacCaptureDisplayDeprecatedMessage);
        mode = 1;
    }
    m_MacFullscreenMode = mode;
}

void PlayerSettings::SetOculusSharedDepthBuffer(bool value)
{
    if (kWorldIsPlaying)
    {
        ReportScriptWarning(kOculusSharedDepthBufferInPlayMessage);
        return;
    }
    vrSettings.oculus.sharedDepthBuffer = value;
}

void PlayerSettings::SetOculusDashSupport(bool value)
{
    if (kWorldIsPlaying)
    {
        ReportScriptWarning(kOculusDashSupportInPlayMessage);
        return;
    }
    vrSettings.oculus.dashSupport = value;
}

bool PlayerSettings::IsAspectRatioAllowed(int32_t width, int32_t height) const
{
    const AspectRatios& allowed = m_SupportedAspectRatios;
    if (width == 0 || height == 0)
        return allowed.m_Others;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const struct
    {
        float ratio;
        bool allowed;
    } kNamed[] = {{4.0f / 3.0f, allowed.m_4x3}, {5.0f / 4.0f, allowed.m_5x4}, {16.0f / 10.0f, allowed.m_16x10}};
    bool matched = false;
    for (const auto& named : kNamed)
    {
        if (std::fabs(ratio - named.ratio) < 0.05f)
        {
            if (named.allowed)
                return true;
            matched = true;
        }
    }
    if (std::fabs(ratio - 16.0f / 9.0f) < 0.05f)
        return allowed.m_16x9;
    return matched ? false : allowed.m_Others;
}

void PlayerSettings::ApplyDefaultCursor()
{
    if (s_DefaultCursorFunction != nullptr)
        s_DefaultCursorFunction(defaultCursor.m_InstanceID, cursorHotspot);
}

void PlayerSettings::SetDefaultCursorFunction(DefaultCursorFunction function) { s_DefaultCursorFunction = function; }
void PlayerSettings::SetHasGfxDeviceFunction(HasGfxDeviceFunction function) { s_HasGfxDeviceFunction = function; }

PlayerSettings* GetPlayerSettingsOrNull()
{
    return static_cast<PlayerSettings*>(GetGameManagerByIndex(kPlayerSettingsSlot));
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsOrNull();
}
