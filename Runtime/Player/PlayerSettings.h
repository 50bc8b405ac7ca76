// `PlayerSettings`: the global game manager (class 129, slot 0) that records how the built game presents
// itself: names, version text, default window, orientations and aspect ratios, splash-screen settings,
// default cursor, stack-trace modes, and many settings of other platforms that this player only carries.
// It is loaded with the global game managers; until then the accessors answer null.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Player/SettingsReferences.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/GUID.h"

class ConvertingReadSerializer;
class PlayerSettings;

// Texts the player settings report.
extern const char* const kOrientationOutOfRangeMessage;         // "orientation out of range"
extern const char* const kOrientationOutOfRangeIgnoringMessage; // "orientation out of range, ignoring"
extern const char* const kAllOrientationsDisabledMessage;
extern const char* const kMacCaptureDisplayDeprecatedMessage;
extern const char* const kOculusSharedDepthBufferInPlayMessage;
extern const char* const kOculusDashSupportInPlayMessage;

// The splash background colour that settings older than version 12 stored, and the one that replaces it.
inline constexpr ColorRGBA kOldSplashScreenBackgroundColor(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
inline constexpr ColorRGBA kSplashScreenBackgroundColor(35.0f / 255.0f, 31.0f / 255.0f, 32.0f / 255.0f, 1.0f);

struct SplashScreenLogo
{
    SpriteReference logo;
    float duration = 0.0f;

    static const char* GetTypeString() { return "SplashScreenLogo"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(logo, "logo");
        serializer.Transfer(duration, "duration");
    }
};

// Fields 13 to 29 of the player settings, visited inline (no node of their own).
struct SplashScreenSettings
{
    explicit SplashScreenSettings(PlayerSettings* owner) : m_Owner(owner) {}
    void Reset();

    ColorRGBA m_SplashScreenBackgroundColor = kSplashScreenBackgroundColor;
    bool m_ShowTolvoSplashScreen = true;
    bool m_ShowTolvoSplashLogo = true;
    float m_SplashScreenOverlayOpacity = 1.0f;
    int32_t m_SplashScreenAnimation = 1;
    int32_t m_SplashScreenLogoStyle = 1;
    int32_t m_SplashScreenDrawMode = 0;
    float m_SplashScreenBackgroundAnimationZoom = 1.0f;
    float m_SplashScreenLogoAnimationZoom = 1.0f;
    float m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    float m_SplashScreenBackgroundPortraitAspect = 1.0f;
    Rectf m_SplashScreenBackgroundLandscapeUvs{0.0f, 0.0f, 1.0f, 1.0f};
    Rectf m_SplashScreenBackgroundPortraitUvs{0.0f, 0.0f, 1.0f, 1.0f};
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    Texture2DReference m_SplashScreenBackgroundLandscape;
    Texture2DReference m_SplashScreenBackgroundPortrait;
    Texture2DReference m_VirtualRealitySplashScreen;
    PlayerSettings* m_Owner;

    template <class Serializer>
    void Serialize(Serializer& serializer);
};

struct AspectRatios
{
    bool m_4x3 = true;
    bool m_5x4 = true;
    bool m_16x10 = true;
    bool m_16x9 = true;
    bool m_Others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(m_4x3, "4:3");
        serializer.Transfer(m_5x4, "5:4");
        serializer.Transfer(m_16x10, "16:10");
        serializer.Transfer(m_16x9, "16:9");
        serializer.Transfer(m_Others, "Others");
        serializer.Align();
    }
};

// The VR settings the player carries for other platforms.
struct VRSettings
{
    struct DeviceNone
    {
        static const char* GetTypeString() { return "DeviceNone"; }
        template <class Serializer>
        void Serialize(Serializer& serializer) { serializer.Align(); }
    };
    struct Cardboard
    {
        int32_t depthFormat = 0;
        bool enableTransitionView = false;
        static const char* GetTypeString() { return "Google"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(depthFormat, "depthFormat");
            serializer.Transfer(enableTransitionView, "enableTransitionView");
            serializer.Align();
        }
    };
    struct Daydream
    {
        int32_t depthFormat = 0;
        bool useSustainedPerformanceMode = false;
        bool enableVideoLayer = false;
        bool useProtectedVideoMemory = false;
        int32_t minimumSupportedHeadTracking = 0;
        int32_t maximumSupportedHeadTracking = 1;
        static const char* GetTypeString() { return "Google"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(depthFormat, "depthFormat");
            serializer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
            serializer.Transfer(enableVideoLayer, "enableVideoLayer");
            serializer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory");
            serializer.Align();
            serializer.Transfer(minimumSupportedHeadTracking, "minimumSupportedHeadTracking");
            serializer.Transfer(maximumSupportedHeadTracking, "maximumSupportedHeadTracking");
            serializer.Align();
        }
    };
    struct HoloLens
    {
        int32_t depthFormat = 1;
        bool depthBufferSharingEnabled = false;
        static const char* GetTypeString() { return "HoloLens"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(depthFormat, "depthFormat");
            serializer.Transfer(depthBufferSharingEnabled, "depthBufferSharingEnabled");
            serializer.Align();
        }
    };
    struct Oculus
    {
        bool sharedDepthBuffer = false;
        bool dashSupport = false;
        static const char* GetTypeString() { return "Oculus"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(sharedDepthBuffer, "sharedDepthBuffer");
            serializer.Transfer(dashSupport, "dashSupport");
            serializer.Align();
        }
    };

    DeviceNone none;
    Cardboard cardboard;
    Daydream daydream;
    HoloLens hololens;
    bool enable360StereoCapture = false;
    Oculus oculus;

    static const char* GetTypeString() { return "VRSettings"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(none, "none");
        serializer.Transfer(cardboard, "cardboard");
        serializer.Transfer(daydream, "daydream");
        serializer.Transfer(hololens, "hololens");
        serializer.Transfer(enable360StereoCapture, "enable360StereoCapture");
        serializer.Align();
        serializer.Transfer(oculus, "oculus");
    }
};

// Every serialized field with the default `PlayerSettings::Reset` gives, so that a reset is one assignment.
struct PlayerSettingsFields
{
    GUID productGUID;
    bool AndroidProfiler = false;
    bool AndroidFilterTouchesWhenObscured = false;
    bool AndroidEnableSustainedPerformanceMode = false;
    int32_t defaultScreenOrientation = 4;
    int32_t targetDevice = 2;
    bool useOnDemandResources = false;
    int32_t accelerometerFrequency = 60;
    CoreString companyName;
    CoreString productName;
    Texture2DReference defaultCursor;
    Vector2f cursorHotspot{0.0f, 0.0f};
    Texture2DReference m_HolographicTrackingLossScreen;
    int32_t defaultScreenWidth = 1024;
    int32_t defaultScreenHeight = 768;
    int32_t defaultScreenWidthWeb = 960;
    int32_t defaultScreenHeightWeb = 600;
    int32_t m_StereoRenderingPath = 0;
    int32_t m_ActiveColorSpace = 0;
    bool m_MTRendering = true;
    dynamic_array<int32_t> m_StackTraceTypes;
    int32_t iosShowActivityIndicatorOnLoading = -1;
    int32_t androidShowActivityIndicatorOnLoading = -1;
    int32_t tizenShowActivityIndicatorOnLoading = -1;
    int32_t iosAppInBackgroundBehavior = 0;
    int32_t displayResolutionDialog = 1;
    bool iosAllowHTTPDownload = true;
    bool allowedAutorotateToPortrait = true;
    bool allowedAutorotateToPortraitUpsideDown = true;
    bool allowedAutorotateToLandscapeRight = true;
    bool allowedAutorotateToLandscapeLeft = true;
    bool useOSAutorotation = true;
    bool use32BitDisplayBuffer = true;
    bool preserveFramebufferAlpha = false;
    bool disableDepthAndStencilBuffers = false;
    int32_t androidBlitType = 0;
    bool defaultIsNativeResolution = true;
    bool macRetinaSupport = true;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool muteOtherAudioSources = false;
    bool prepareIOSForRecording = false;
    bool forceIOSSpeakersWhenRecording = false;
    int32_t deferSystemGesturesMode = 0;
    bool hideHomeButton = false;
    bool submitAnalytics = true;
    bool usePlayerLog = true;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool reservedFlag = false;
    CoreString macAppStoreCategory{"public.app-category.games"};
    bool gpuSkinning = false;
    bool graphicsJobs = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = true;
    bool allowFullscreenSwitch = true;
    int32_t graphicsJobMode = 0;
    int32_t fullscreenMode = 1;
    uint32_t xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool xboxEnablePIXSampling = false;
    bool metalFramebufferOnly = false;
    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = true;
    bool n3dsEnableVSync = false;
    int32_t xboxOneResolution = 0;
    int32_t xboxOneSResolution = 0;
    int32_t xboxOneXResolution = 3;
    int32_t xboxOneMonoLoggingLevel = 0;
    int32_t xboxOneLoggingLevel = 1;
    bool xboxOneDisableEsram = false;
    uint32_t xboxOnePresentImmediateThreshold = 0;
    int32_t switchQueueCommandMemory = 0;
    int32_t videoMemoryForVertexBuffers = 0;
    int32_t psp2PowerMode = 0;
    bool psp2AcquireBGM = true;
    AspectRatios m_SupportedAspectRatios;
    CoreString bundleVersion{"1.0"};
    dynamic_array<PPtr<Object>> preloadedAssets;
    int32_t metroInputSource = 0;
    bool wsaTransparentSwapchain = false;
    bool m_HolographicPauseOnTrackingLoss = true;
    bool xboxOneDisableKinectGpuReservation = false;
    bool xboxOneEnable7thCore = false;
    VRSettings vrSettings;
    bool protectGraphicsMemory = false;
    bool useHDRDisplay = false;
    dynamic_array<int32_t> m_ColorGamuts;
    int32_t targetPixelDensity = 0;
    int32_t resolutionScalingMode = 0;
    int32_t androidSupportedAspectRatio = 1;
    float androidMaxAspectRatio = 2.1f;
    CoreString cloudProjectId;
    CoreString projectName;
    CoreString organizationId;
    bool cloudEnabled = false;
    bool enableNativePlatformBackendsForNewInputSystem = false;
    bool disableOldInputManagerSupport = false;
};

class PlayerSettings : public GlobalGameManager, public PlayerSettingsFields
{
    TOLVO_DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)

    static constexpr int32_t kClassID = 129;
    static constexpr int kSerializeVersion = 15;
    static constexpr int kLogTypeCount = 6;

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass(const char* module);
    // Class initialisation: the field renames of older stored data.
    static void InitializeClass();
    static void PostGraphicsInit();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int mode) override;
    bool SkipsReferenceScan() const override { return false; }

    int32_t GetActiveColorSpace() const { return m_ActiveColorSpace; }
    void SetActiveColorSpace(int32_t value) { m_ActiveColorSpace = value; }
    bool GetMTRendering() const { return m_MTRendering; }
    void SetMTRendering(bool value) { m_MTRendering = value; }
    // The stored mode of a log type 0..5 (1 for an entry the stored array lacks).
    int32_t GetStackTraceType(LogType type) const;
    void SetStackTraceType(LogType type, StackTraceLogType mode);
    bool GetSubmitAnalytics() const { return submitAnalytics; }
    void SetSubmitAnalytics(bool value) { submitAnalytics = value; }
    bool GetAutorotation(int32_t orientation) const;
    void SetAutorotation(int32_t orientation, bool value);
    int32_t GetMacFullscreenMode() const { return m_MacFullscreenMode; }
    void SetMacFullscreenMode(int32_t mode);
    void SetOculusSharedDepthBuffer(bool value);
    void SetOculusDashSupport(bool value);
    bool IsAspectRatioAllowed(int32_t width, int32_t height) const;
    void ApplyDefaultCursor();

    const CoreString& GetCompanyName() const { return companyName; }
    const CoreString& GetProductName() const { return productName; }
    const CoreString& GetAbsoluteURL() const { return m_AbsoluteURL; }
    void SetAbsoluteURL(const CoreString& url) { m_AbsoluteURL = url; }
    SplashScreenSettings& GetSplashScreenSettings() { return m_SplashScreen; }
    const SplashScreenSettings& GetSplashScreenSettings() const { return m_SplashScreen; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

    // The platform's default-cursor operation (texture instance id or 0 for the system cursor, hotspot);
    // installed by the platform layer, which owns cursors. Without one the default cursor is not applied.
    typedef void (*DefaultCursorFunction)(InstanceID texture, const Vector2f& hotspot);
    static void SetDefaultCursorFunction(DefaultCursorFunction function);
    // Whether a graphics device exists; installed by the graphics layer (none: no device).
    typedef bool (*HasGfxDeviceFunction)();
    static void SetHasGfxDeviceFunction(HasGfxDeviceFunction function);

private:
    SplashScreenSettings m_SplashScreen{this};
    CoreString m_AbsoluteURL;
    int32_t m_MacFullscreenMode = 2;
};

// The player-settings manager in slot 0, or null before it is loaded.
PlayerSettings* GetPlayerSettingsOrNull();
// The player-settings manager; call only after GetPlayerSettingsOrNull returned non-null.
PlayerSettings& GetPlayerSettings();

template <class Serializer>
void SplashScreenSettings::Serialize(Serializer& serializer)
{
    serializer.Transfer(m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
    serializer.Transfer(m_ShowTolvoSplashScreen, "m_ShowTolvoSplashScreen");
    serializer.Transfer(m_ShowTolvoSplashLogo, "m_ShowTolvoSplashLogo");
    serializer.Align();
    serializer.Transfer(m_SplashScreenOverlayOpacity, "m_SplashScreenOverlayOpacity");
    serializer.Transfer(m_SplashScreenAnimation, "m_SplashScreenAnimation");
    serializer.Transfer(m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    serializer.Transfer(m_SplashScreenDrawMode, "m_SplashScreenDrawMode");
    serializer.Align();
    serializer.Transfer(m_SplashScreenBackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    serializer.Transfer(m_SplashScreenLogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    serializer.Transfer(m_SplashScreenBackgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    serializer.Transfer(m_SplashScreenBackgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    serializer.Transfer(m_SplashScreenBackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    serializer.Transfer(m_SplashScreenBackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    serializer.Transfer(m_SplashScreenLogos, "m_SplashScreenLogos");
    serializer.Align();
    serializer.Transfer(m_SplashScreenBackgroundLandscape, "m_SplashScreenBackgroundLandscape");
    serializer.Transfer(m_SplashScreenBackgroundPortrait, "m_SplashScreenBackgroundPortrait");
    serializer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
}

template <class Serializer>
void PlayerSettings::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    serializer.Transfer(productGUID, "productGUID");
    serializer.Transfer(AndroidProfiler, "AndroidProfiler");
    serializer.Transfer(AndroidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured");
    serializer.Transfer(AndroidEnableSustainedPerformanceMode, "AndroidEnableSustainedPerformanceMode");
    serializer.Align();
    serializer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    serializer.Transfer(targetDevice, "targetDevice");
    serializer.Transfer(useOnDemandResources, "useOnDemandResources");
    serializer.Align();
    serializer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    serializer.Align();
    serializer.Transfer(companyName, "companyName");
    serializer.Transfer(productName, "productName");
    serializer.Transfer(defaultCursor, "defaultCursor");
    serializer.Transfer(cursorHotspot, "cursorHotspot");
    m_SplashScreen.Serialize(serializer);
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
    {
        // Settings stored before version 12 carry the old default splash colour; it gives way to the new one.
        if (serializer.StoredVersionAtMost(11) &&
            m_SplashScreen.m_SplashScreenBackgroundColor == kOldSplashScreenBackgroundColor)
            m_SplashScreen.m_SplashScreenBackgroundColor = kSplashScreenBackgroundColor;
    }
    serializer.Transfer(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    serializer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    serializer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    serializer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    serializer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    serializer.Transfer(m_StereoRenderingPath, "m_StereoRenderingPath");
    serializer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    serializer.Transfer(m_MTRendering, "m_MTRendering");
    serializer.Align();
    serializer.Transfer(m_StackTraceTypes, "m_StackTraceTypes");
    serializer.Align();
    serializer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    serializer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    serializer.Transfer(tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    serializer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    serializer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    serializer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    serializer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    serializer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    serializer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    serializer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    serializer.Transfer(useOSAutorotation, "useOSAutorotation");
    serializer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    serializer.Transfer(preserveFramebufferAlpha, "preserveFramebufferAlpha");
    serializer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    serializer.Align();
    serializer.Transfer(androidBlitType, "androidBlitType");
    serializer.Align();
    serializer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    serializer.Transfer(macRetinaSupport, "macRetinaSupport");
    serializer.Transfer(runInBackground, "runInBackground");
    serializer.Transfer(captureSingleScreen, "captureSingleScreen");
    serializer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    serializer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    serializer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording");
    serializer.Align();
    serializer.Transfer(deferSystemGesturesMode, "deferSystemGesturesMode");
    serializer.Transfer(hideHomeButton, "hideHomeButton");
    serializer.Transfer(submitAnalytics, "submitAnalytics");
    serializer.Transfer(usePlayerLog, "usePlayerLog");
    serializer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    serializer.Transfer(forceSingleInstance, "forceSingleInstance");
    serializer.Transfer(resizableWindow, "resizableWindow");
    serializer.Transfer(reservedFlag, "reservedFlag");
    serializer.Align();
    serializer.Transfer(macAppStoreCategory, "macAppStoreCategory");
    serializer.Transfer(gpuSkinning, "gpuSkinning");
    serializer.Transfer(graphicsJobs, "graphicsJobs");
    serializer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    serializer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    serializer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    serializer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    serializer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    serializer.Transfer(visibleInBackground, "visibleInBackground");
    serializer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    serializer.Align();
    serializer.Transfer(graphicsJobMode, "graphicsJobMode");
    serializer.Transfer(fullscreenMode, "fullscreenMode");
    serializer.Align();
    serializer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    serializer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    serializer.Align();
    serializer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    serializer.Align();
    serializer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    serializer.Align();
    serializer.Transfer(metalFramebufferOnly, "metalFramebufferOnly");
    serializer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    serializer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    serializer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    serializer.Transfer(xboxOneResolution, "xboxOneResolution");
    serializer.Transfer(xboxOneSResolution, "xboxOneSResolution");
    serializer.Transfer(xboxOneXResolution, "xboxOneXResolution");
    serializer.Transfer(xboxOneMonoLoggingLevel, "xboxOneMonoLoggingLevel");
    serializer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    serializer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram");
    serializer.Align();
    serializer.Transfer(xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    serializer.Transfer(switchQueueCommandMemory, "switchQueueCommandMemory");
    serializer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    serializer.Transfer(psp2PowerMode, "psp2PowerMode");
    serializer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    serializer.Align();
    serializer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    serializer.Transfer(bundleVersion, "bundleVersion");
    serializer.Transfer(preloadedAssets, "preloadedAssets");
    serializer.Align();
    serializer.Transfer(metroInputSource, "metroInputSource");
    serializer.Transfer(wsaTransparentSwapchain, "wsaTransparentSwapchain");
    serializer.Align();
    serializer.Transfer(m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    serializer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    serializer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore");
    serializer.Align();
    serializer.Transfer(vrSettings, "vrSettings");
    serializer.Align();
    serializer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    serializer.Align();
    serializer.Transfer(useHDRDisplay, "useHDRDisplay");
    serializer.Align();
    serializer.Transfer(m_ColorGamuts, "m_ColorGamuts");
    serializer.Align();
    serializer.Transfer(targetPixelDensity, "targetPixelDensity");
    serializer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    serializer.Transfer(androidSupportedAspectRatio, "androidSupportedAspectRatio");
    serializer.Transfer(androidMaxAspectRatio, "androidMaxAspectRatio");
    serializer.Align();
    serializer.Transfer(cloudProjectId, "cloudProjectId");
    serializer.Transfer(projectName, "projectName");
    serializer.Transfer(organizationId, "organizationId");
    serializer.Transfer(cloudEnabled, "cloudEnabled");
    serializer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    serializer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");
}
