// `QualitySettings`: the global game manager (class 47, slot 11) holding the game's quality levels, each a
// complete `QualitySetting` record, and the index of the level in force. Renderers read the current level's
// fields when they need them; the manager itself pushes only texture limits, anisotropic filtering, LOD bias
// and maximum LOD, and a screen refresh when anti-aliasing or vertical sync change.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Strings/CoreString.h"

class ConvertingReadSerializer;

// The preference under which the chosen level is remembered between runs.
extern const char* const kGraphicsQualityPrefKey; // "TolvoGraphicsQuality"

struct QualitySetting
{
    static constexpr int kSerializeVersion = 2;
    static const char* GetTypeString() { return "QualitySetting"; }

    CoreString name{"Very Low"};
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split{1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f};
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    int32_t vSyncCount = 0;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;

    // Forces every field into its range.
    void Clamp();

    template <class Serializer>
    void Serialize(Serializer& serializer);
};

// Meta flags of two stored fields.
constexpr uint32_t kSoftVegetationMetaFlags = 0x1;
constexpr uint32_t kShadowCascade4SplitMetaFlags = 0x200000;

// The subsystems the manager pushes values into; each installs its operations (null: not present).
struct QualitySettingsTargets
{
    void (*setAnisotropicFiltering)(int32_t level) = nullptr;
    void (*setMasterTextureLimit)(int32_t limit, bool reloadTextures) = nullptr;
    // The LOD group manager, when it exists.
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int32_t level) = nullptr;
    // VRDevice::RequestEyeTextureRebuild, when a VR device is present.
    void (*requestEyeTextureRebuild)() = nullptr;
};
void SetQualitySettingsTargets(const QualitySettingsTargets* targets);

class QualitySettings : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)

    static constexpr int32_t kClassID = 47;
    static constexpr int kSerializeVersion = 5;
    static constexpr int kBuiltinLevelCount = 6;
    static constexpr int kHighLevel = 3;

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    static void RegisterClass(const char* module);
    // The six built-in levels "Very Low" to "Ultra".
    static void BuildBuiltinLevels(dynamic_array<QualitySetting>& levels);

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(int mode) override;

    int32_t GetLevelCount() const { return static_cast<int32_t>(m_QualitySettings.size()); }
    const QualitySetting& GetLevel(int32_t index) const { return m_QualitySettings[static_cast<uint32_t>(index)]; }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[static_cast<uint32_t>(m_CurrentQuality)]; }
    int32_t GetCurrentIndex() const { return m_CurrentQuality; }
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    dynamic_array<CoreString> GetNames() const;
    int32_t GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int32_t level) { m_StrippedMaximumLODLevel = level; }
    dynamic_array<QualitySetting>& GetLevelsForEditing() { return m_QualitySettings; }
    void SetCurrentIndexForEditing(int32_t index) { m_CurrentQuality = index; }

    void SetCurrentIndex(int32_t index, bool applyExpensiveChanges);
    void ApplySettings(int32_t previousIndex, bool applyExpensiveChanges);

    // The scripting setters of the current level, each with its clamp and effect.
    void SetPixelLightCount(int32_t value);
    void SetShadows(int32_t value);
    void SetShadowProjection(int32_t value);
    void SetShadowCascades(int32_t value);
    void SetShadowDistance(float value);
    void SetShadowResolution(int32_t value);
    void SetShadowmaskMode(int32_t value);
    void SetShadowNearPlaneOffset(float value);
    void SetShadowCascade2Split(float value);
    void SetShadowCascade4Split(const Vector3f& value);
    void SetLODBias(float value);
    void SetAnisotropicFiltering(int32_t value);
    void SetMasterTextureLimit(int32_t value);
    void SetMaximumLODLevel(int32_t value);
    void SetParticleRaycastBudget(int32_t value);
    void SetBlendWeights(int32_t value);
    void SetSoftParticles(int32_t value);
    void SetSoftVegetation(int32_t value);
    void SetRealtimeReflectionProbes(int32_t value);
    void SetBillboardsFaceCameraPosition(int32_t value);
    void SetVSyncCount(int32_t value);
    void SetAntiAliasing(int32_t value);
    void SetAsyncUploadTimeSlice(int32_t value);
    void SetAsyncUploadBufferSize(int32_t value);
    void SetResolutionScalingFixedDPIFactor(float value);

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    QualitySetting& Current() { return m_QualitySettings[static_cast<uint32_t>(m_CurrentQuality)]; }
    // Makes sure a level exists and the index names one before any level is read.
    void EnsureLevel();
    template <class T>
    void CheckAndApply(T& field, T value);
    void ReadOlderLayouts(ConvertingReadSerializer& serializer);

    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;
    int32_t m_CurrentQuality = 0;
};

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsOrNull();

template <class Serializer>
void QualitySetting::Serialize(Serializer& serializer)
{
    serializer.Transfer(name, "name");
    serializer.Transfer(pixelLightCount, "pixelLightCount");
    serializer.Transfer(shadows, "shadows");
    serializer.Transfer(shadowResolution, "shadowResolution");
    serializer.Transfer(shadowProjection, "shadowProjection");
    serializer.Transfer(shadowCascades, "shadowCascades");
    serializer.Transfer(shadowDistance, "shadowDistance");
    serializer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    serializer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    serializer.Transfer(shadowCascade4Split, "shadowCascade4Split", kShadowCascade4SplitMetaFlags);
    serializer.Transfer(shadowmaskMode, "shadowmaskMode");
    serializer.Transfer(blendWeights, "blendWeights");
    serializer.Transfer(textureQuality, "textureQuality");
    serializer.Transfer(anisotropicTextures, "anisotropicTextures");
    serializer.Transfer(antiAliasing, "antiAliasing");
    serializer.Transfer(softParticles, "softParticles");
    serializer.Transfer(softVegetation, "softVegetation", kSoftVegetationMetaFlags);
    serializer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    serializer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    serializer.Align();
    serializer.Transfer(vSyncCount, "vSyncCount");
    serializer.Transfer(lodBias, "lodBias");
    serializer.Transfer(maximumLODLevel, "maximumLODLevel");
    serializer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    serializer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    serializer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    serializer.Transfer(resolutionScalingFixedDPIFactor, "resolutionScalingFixedDPIFactor");
    serializer.Align();
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
    {
        // Version 1 stored vertical sync as a yes/no; without the field the value read so far stays.
        if (serializer.StoredVersionAtMost(1))
        {
            bool syncToVBL = vSyncCount != 0;
            serializer.Transfer(syncToVBL, "syncToVBL");
            if (serializer.DidReadLastField())
                vSyncCount = syncToVBL ? 1 : 0;
        }
    }
}

template <class Serializer>
void QualitySettings::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    serializer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    serializer.Transfer(m_QualitySettings, "m_QualitySettings");
    serializer.Align();
    if constexpr (std::is_same_v<Serializer, ConvertingReadSerializer>)
        ReadOlderLayouts(serializer);
    serializer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
