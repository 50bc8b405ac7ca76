#include "Runtime/Player/QualitySettings.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(QualitySettings)

const char* const kGraphicsQualityPrefKey = "TolvoGraphicsQuality";

namespace
{
const QualitySettingsTargets* s_Targets = nullptr;

// The world always plays in the player.
constexpr bool kWorldIsPlaying = true;

int32_t ClampInt(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }
float ClampFloat(float value, float low, float high) { return value < low ? low : (value > high ? high : value); }
// Values of 0 or less become 1, 3 becomes 2, above 4 becomes 4.
int32_t ClampOneTwoFour(int32_t value)
{
    if (value <= 1)
        return 1;
    if (value == 3)
        return 2;
    return value > 4 ? 4 : value;
}
int32_t ClampAntiAliasing(int32_t value)
{
    if (value <= 1)
        return 0;
    if (value < 4)
        return 2;
    if (value < 8)
        return 4;
    return 8;
}

const char* const kBuiltinNames[QualitySettings::kBuiltinLevelCount] = {"Very Low", "Low",       "Medium",
                                                                        "High",     "Very High", "Ultra"};
// The built-in table, one row per level.
const struct
{
    int32_t pixelLightCount, shadows, shadowResolution, shadowCascades;
    float shadowDistance;
    int32_t shadowmaskMode, blendWeights, textureQuality, anisotropicTextures, antiAliasing, vSyncCount;
    bool softParticles, softVegetation, realtimeReflectionProbes, billboardsFaceCameraPosition;
    float lodBias;
    int32_t particleRaycastBudget;
} kBuiltinLevels[QualitySettings::kBuiltinLevelCount] = {
    {0, 0, 0, 1, 15.0f, 0, 1, 1, 0, 0, 0, false, false, false, false, 0.3f, 4},
    {0, 0, 0, 1, 20.0f, 0, 2, 0, 0, 0, 0, false, false, false, false, 0.4f, 16},
    {1, 1, 0, 1, 20.0f, 0, 2, 0, 1, 0, 1, false, false, false, false, 0.7f, 64},
    {2, 2, 1, 2, 40.0f, 1, 2, 0, 1, 0, 1, false, true, true, true, 1.0f, 256},
    {3, 2, 2, 2, 70.0f, 1, 4, 0, 2, 2, 1, true, true, true, true, 1.5f, 1024},
    {4, 2, 2, 4, 150.0f, 1, 4, 0, 2, 2, 1, true, true, true, true, 2.0f, 4096},
};
} // namespace

void SetQualitySettingsTargets(const QualitySettingsTargets* targets) { s_Targets = targets; }

void QualitySetting::Clamp()
{
    pixelLightCount = pixelLightCount < 0 ? 0 : pixelLightCount;
    shadows = ClampInt(shadows, 0, 2);
    shadowResolution = ClampInt(shadowResolution, 0, 3);
    shadowProjection = ClampInt(shadowProjection, 0, 1);
    shadowCascades = ClampOneTwoFour(shadowCascades);
    antiAliasing = ClampAntiAliasing(antiAliasing);
    shadowDistance = shadowDistance < 0.0f ? 0.0f : shadowDistance;
    shadowNearPlaneOffset = shadowNearPlaneOffset < 0.0f ? 0.0f : shadowNearPlaneOffset;
    blendWeights = ClampOneTwoFour(blendWeights);
    textureQuality = ClampInt(textureQuality, 0, 10);
    anisotropicTextures = ClampInt(anisotropicTextures, 0, 2);
    vSyncCount = ClampInt(vSyncCount, 0, 4);
    lodBias = lodBias < 0.01f ? 0.01f : lodBias;
    maximumLODLevel = ClampInt(maximumLODLevel, 0, 7);
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

void QualitySettings::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<QualitySettings>("QualitySettings", kClassID, module, false));
}

void QualitySettings::BuildBuiltinLevels(dynamic_array<QualitySetting>& levels)
{
    levels.clear();
    for (int i = 0; i < kBuiltinLevelCount; ++i)
    {
        const auto& row = kBuiltinLevels[i];
        QualitySetting& level = levels.emplace_back();
        level.name = kBuiltinNames[i];
        level.pixelLightCount = row.pixelLightCount;
        level.shadows = row.shadows;
        level.shadowResolution = row.shadowResolution;
        level.shadowCascades = row.shadowCascades;
        level.shadowDistance = row.shadowDistance;
        level.shadowmaskMode = row.shadowmaskMode;
        level.blendWeights = row.blendWeights;
        level.textureQuality = row.textureQuality;
        level.anisotropicTextures = row.anisotropicTextures;
        level.antiAliasing = row.antiAliasing;
        level.vSyncCount = row.vSyncCount;
        level.softParticles = row.softParticles;
        level.softVegetation = row.softVegetation;
        level.realtimeReflectionProbes = row.realtimeReflectionProbes;
        level.billboardsFaceCameraPosition = row.billboardsFaceCameraPosition;
        level.lodBias = row.lodBias;
        level.particleRaycastBudget = row.particleRaycastBudget;
    }
}

void QualitySettings::Reset()
{
    Super::Reset();
    BuildBuiltinLevels(m_QualitySettings);
    m_CurrentQuality = kBuiltinLevelCount - 1;
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
    {
        dynamic_array<QualitySetting> builtin(kMemTempAlloc);
        BuildBuiltinLevels(builtin);
        m_QualitySettings.push_back(builtin[kHighLevel]);
    }
    for (QualitySetting& level : m_QualitySettings)
        level.Clamp();
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, GetLevelCount() - 1);
}

void QualitySettings::EnsureLevel()
{
    // A stored manager may hold no level at all; every reader of the current level needs one.
    if (m_QualitySettings.empty())
        CheckConsistency();
    m_CurrentQuality = ClampInt(m_CurrentQuality, 0, GetLevelCount() - 1);
}

void QualitySettings::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    EnsureLevel();
    const int32_t stored = PlayerPrefs::GetInt(CoreString(kGraphicsQualityPrefKey), m_CurrentQuality);
    m_CurrentQuality = ClampInt(stored, 0, GetLevelCount() - 1);
    ApplySettings(-1, false);
}

dynamic_array<CoreString> QualitySettings::GetNames() const
{
    dynamic_array<CoreString> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetCurrentIndex(int32_t index, bool applyExpensiveChanges)
{
    EnsureLevel();
    const int32_t previous = m_CurrentQuality;
    m_CurrentQuality = ClampInt(index, 0, GetLevelCount() - 1);
    PlayerPrefs::SetInt(CoreString(kGraphicsQualityPrefKey), m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int32_t previousIndex, bool applyExpensiveChanges)
{
    EnsureLevel();
    const QualitySetting& level = GetCurrent();
    if (s_Targets != nullptr && s_Targets->setAnisotropicFiltering != nullptr)
        s_Targets->setAnisotropicFiltering(level.anisotropicTextures);
    if (s_Targets != nullptr && s_Targets->setMasterTextureLimit != nullptr)
        s_Targets->setMasterTextureLimit(level.textureQuality, true);
    if (s_Targets != nullptr && s_Targets->setLODBias != nullptr)
        s_Targets->setLODBias(level.lodBias);
    int32_t maxLOD = level.maximumLODLevel;
    if (kWorldIsPlaying && m_StrippedMaximumLODLevel > maxLOD)
        maxLOD = m_StrippedMaximumLODLevel;
    if (s_Targets != nullptr && s_Targets->setMaximumLODLevel != nullptr)
        s_Targets->setMaximumLODLevel(maxLOD);
    if (!applyExpensiveChanges || previousIndex < 0 || previousIndex >= GetLevelCount())
        return;
    const QualitySetting& previous = GetLevel(previousIndex);
    if (previous.antiAliasing == level.antiAliasing && previous.vSyncCount == level.vSyncCount)
        return;
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->RefreshResolution();
    if (s_Targets != nullptr && s_Targets->requestEyeTextureRebuild != nullptr)
        s_Targets->requestEyeTextureRebuild();
}

template <class T>
void QualitySettings::CheckAndApply(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    CheckConsistency();
    ApplySettings(-1, false);
}

void QualitySettings::SetPixelLightCount(int32_t value) { EnsureLevel(); Current().pixelLightCount = value; }
void QualitySettings::SetShadows(int32_t value) { EnsureLevel(); Current().shadows = ClampInt(value, 0, 2); }
void QualitySettings::SetShadowProjection(int32_t value) { EnsureLevel(); Current().shadowProjection = ClampInt(value, 0, 1); }
void QualitySettings::SetShadowCascades(int32_t value) { EnsureLevel(); Current().shadowCascades = ClampOneTwoFour(value); }
void QualitySettings::SetShadowDistance(float value) { EnsureLevel(); Current().shadowDistance = value < 0.0f ? 0.0f : value; }
void QualitySettings::SetShadowResolution(int32_t value) { EnsureLevel(); Current().shadowResolution = ClampInt(value, 0, 3); }
void QualitySettings::SetShadowmaskMode(int32_t value) { EnsureLevel(); Current().shadowmaskMode = ClampInt(value, 0, 1); }
void QualitySettings::SetShadowNearPlaneOffset(float value)
{
    EnsureLevel();
    Current().shadowNearPlaneOffset = value < 0.0f ? 0.0f : value;
}
void QualitySettings::SetShadowCascade2Split(float value) { EnsureLevel(); Current().shadowCascade2Split = ClampFloat(value, 0.0f, 1.0f); }
void QualitySettings::SetShadowCascade4Split(const Vector3f& value)
{
    EnsureLevel();
    Current().shadowCascade4Split =
        Vector3f(ClampFloat(value.x, 0.0f, 1.0f), ClampFloat(value.y, 0.0f, 1.0f), ClampFloat(value.z, 0.0f, 1.0f));
}
void QualitySettings::SetLODBias(float value) { EnsureLevel(); CheckAndApply(Current().lodBias, value); }
void QualitySettings::SetAnisotropicFiltering(int32_t value) { EnsureLevel(); CheckAndApply(Current().anisotropicTextures, value); }
void QualitySettings::SetMasterTextureLimit(int32_t value) { EnsureLevel(); CheckAndApply(Current().textureQuality, value); }
void QualitySettings::SetMaximumLODLevel(int32_t value) { EnsureLevel(); CheckAndApply(Current().maximumLODLevel, value); }
void QualitySettings::SetParticleRaycastBudget(int32_t value) { EnsureLevel(); CheckAndApply(Current().particleRaycastBudget, value); }
void QualitySettings::SetBlendWeights(int32_t value) { EnsureLevel(); CheckAndApply(Current().blendWeights, value); }
void QualitySettings::SetSoftParticles(int32_t value) { EnsureLevel(); Current().softParticles = value != 0; }
void QualitySettings::SetSoftVegetation(int32_t value) { EnsureLevel(); Current().softVegetation = value != 0; }
void QualitySettings::SetRealtimeReflectionProbes(int32_t value) { EnsureLevel(); Current().realtimeReflectionProbes = value != 0; }
void QualitySettings::SetBillboardsFaceCameraPosition(int32_t value)
{
    EnsureLevel();
    Current().billboardsFaceCameraPosition = value != 0;
}

void QualitySettings::SetVSyncCount(int32_t value)
{
    EnsureLevel();
    if (Current().vSyncCount == value)
        return;
    Current().vSyncCount = value;
    CheckConsistency();
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->RefreshResolution();
    if (s_Targets != nullptr && s_Targets->requestEyeTextureRebuild != nullptr)
        s_Targets->requestEyeTextureRebuild();
}

void QualitySettings::SetAntiAliasing(int32_t value)
{
    EnsureLevel();
    if (Current().antiAliasing == value)
        return;
    Current().antiAliasing = value;
    CheckConsistency();
}

void QualitySettings::SetAsyncUploadTimeSlice(int32_t value)
{
    EnsureLevel();
    Current().asyncUploadTimeSlice = ClampInt(value, 1, 33);
}
void QualitySettings::SetAsyncUploadBufferSize(int32_t value)
{
    EnsureLevel();
    Current().asyncUploadBufferSize = ClampInt(value, 2, 512);
}
void QualitySettings::SetResolutionScalingFixedDPIFactor(float value)
{
    EnsureLevel();
    Current().resolutionScalingFixedDPIFactor = ClampFloat(value, 0.1f, 10.0f);
}

void QualitySettings::ReadOlderLayouts(ConvertingReadSerializer& serializer)
{
    if (serializer.StoredVersionAtMost(4))
    {
        int32_t standalone = 3;
        int32_t mobile = 2;
        serializer.Transfer(standalone, "m_DefaultStandaloneQuality");
        serializer.Transfer(mobile, "m_DefaultMobileQuality");
        serializer.Transfer(m_CurrentQuality, "m_EditorQuality");
        m_CurrentQuality = standalone;
        if (m_QualitySettings.size() == static_cast<uint32_t>(kBuiltinLevelCount))
        {
            for (int i = 0; i < kBuiltinLevelCount; ++i)
                m_QualitySettings[static_cast<uint32_t>(i)].name = kBuiltinNames[i];
        }
    }
    if (serializer.StoredVersionAtMost(3))
    {
        static const char* const kOldNames[kBuiltinLevelCount] = {"Fastest", "Fast",      "Simple",
                                                                  "Good",    "Beautiful", "Fantastic"};
        dynamic_array<QualitySetting> levels;
        BuildBuiltinLevels(levels);
        for (int i = 0; i < kBuiltinLevelCount; ++i)
            serializer.Transfer(levels[static_cast<uint32_t>(i)], kOldNames[i]);
        if (serializer.StoredVersionAtMost(2))
        {
            for (QualitySetting& level : levels)
                level.shadowProjection = 0;
        }
        m_QualitySettings = levels;
    }
}

QualitySettings& GetQualitySettings() { return *GetQualitySettingsOrNull(); }

QualitySettings* GetQualitySettingsOrNull()
{
    return static_cast<QualitySettings*>(GetGameManagerByIndex(kQualitySettingsSlot));
}
