// The Texture base: device ids and their map, sampler re-application, the master texture limit and reloads.
#include "Runtime/Graphics/Texture/Texture.h"

#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"

#include <cmath>
#include <cstring>
#include <map>

TOLVO_IMPLEMENT_OBJECT_CLASS(Texture)

const char* const kNoTextureDataAvailableError =
    "No texture data available. Please mark the texture readable or don't instantiate it.";

namespace
{
// Textures hold no references to other objects: the unused-asset walk marks them without a scan.
const TypeAttribute kAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};

int s_MasterTextureLimit = 0;

std::map<TextureID, Texture*>& IdMap()
{
    static std::map<TextureID, Texture*> map;
    return map;
}

void CollectTextures(dynamic_array<Object*>& out, bool sorted)
{
    Object::FindObjectsOfType(Texture::GetClassType(), out, sorted);
}

void MarkSpritesDirty()
{
    // Sprites rebuild their texture-derived data here once the sprite code exists.
}
} // namespace

Texture* TextureIdMap::FindTexture(TextureID id)
{
    auto found = IdMap().find(id);
    return found != IdMap().end() ? found->second : nullptr;
}

void TextureIdMap::Insert(TextureID id, Texture* texture) { IdMap().emplace(id, texture); }
void TextureIdMap::Remove(TextureID id) { IdMap().erase(id); }
void TextureIdMap::Clear() { IdMap().clear(); }

void Texture::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Texture>("Texture", 27, module, true);
    info.attributes = kAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    if (GfxDevice* device = GetUnderlyingGfxDevice())
        m_TexID = device->CreateTextureID();
}

Texture::~Texture() = default;

void Texture::CleanupBeforeDestroy()
{
    RemoveFromTextureIdMap();
    Super::CleanupBeforeDestroy();
}

void Texture::RemoveFromTextureIdMap()
{
    if (m_TexID == 0)
        return;
    TextureIdMap::Remove(m_TexID);
    // Hook: ShaderPropertyTable::ForgetTexture(m_TexID) clears this id from the global shader properties once
    // the texture-property code wires it.
    if (GfxDevice* device = GetUnderlyingGfxDevice())
        device->FreeTextureID(m_TexID);
    m_TexID = 0;
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetName(const char* name)
{
    if (m_TexID != 0 && std::strcmp(name, GetName()) != 0)
        if (GfxDevice* device = GetGfxDeviceOrMain())
            device->SetTextureName(m_TexID, name);
    Super::SetName(name);
}

void Texture::SetAndApply(int32_t& field, int value)
{
    if (field == value)
        return;
    field = value;
    ApplySettings();
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetTextureActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    const int w = GetGLWidth(), h = GetGLHeight();
    const bool nonPowerOfTwo = (w & (w - 1)) != 0 || (h & (h - 1)) != 0;
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace(),
                            GetShadowSamplingMode(), nonPowerOfTwo);
}

void Texture::SetFilterMode(int mode) { SetAndApply(m_TextureSettings.m_FilterMode, mode); }

void Texture::SetAnisoLevel(int level) { SetAndApply(m_TextureSettings.m_Aniso, level); }

void Texture::SetMipMapBias(float bias)
{
    // Equal means neither less nor greater, so a NaN bias always re-applies.
    if (!(m_TextureSettings.m_MipBias < bias) && !(m_TextureSettings.m_MipBias > bias) &&
        !std::isnan(bias) && !std::isnan(m_TextureSettings.m_MipBias))
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetWrapModeU(int mode) { SetAndApply(m_TextureSettings.m_WrapU, mode); }

void Texture::SetWrapModeV(int mode) { SetAndApply(m_TextureSettings.m_WrapV, mode); }

void Texture::SetWrapModeW(int mode) { SetAndApply(m_TextureSettings.m_WrapW, mode); }

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapU == mode && m_TextureSettings.m_WrapV == mode && m_TextureSettings.m_WrapW == mode)
        return;
    m_TextureSettings.m_WrapU = m_TextureSettings.m_WrapV = m_TextureSettings.m_WrapW = mode;
    ApplySettings();
}

void Texture::SetUsageMode(int mode) { SetAndApply(m_UsageMode, mode); }

void Texture::SetStoredColorSpace(int colorSpace) { SetAndApply(m_ColorSpace, colorSpace); }

void* Texture::GetNativeTexturePtr() const
{
    GfxDevice* device = GetGfxDeviceOrMain();
    return device != nullptr ? device->GetNativeTexturePointer(GetTextureID()) : nullptr;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    if (!reload)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, false);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        if (!texture->HasUploadableData())
            continue;
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    MarkSpritesDirty();
}

int Texture::GetMasterTextureLimit() { return s_MasterTextureLimit; }

void Texture::ReloadAll(bool unload, bool upload, bool forceUnload)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, true);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : textures)
        ids.push_back(object->GetInstanceID());
    for (InstanceID id : ids)
    {
        // An earlier texture's reload may have destroyed this one.
        Object* object = FindInstanceIDInObjectMap(id);
        if (object == nullptr || !object->IsDerivedFrom(Texture::GetClassType()))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnload);
        if (upload)
            texture->UploadToGfxDevice();
    }
    MarkSpritesDirty();
}

void Texture::SetAnisotropicFiltering(int mode)
{
    if (!UpdateAnisotropicFilteringMode(mode, false))
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisotropicFiltering() { return GetGlobalAnisoState().mode; }

void Texture::SetGlobalAnisotropicFilteringLimits(int forcedMin, int max)
{
    if (forcedMin == -1)
        forcedMin = 9;
    if (max == -1)
        max = 16;
    GlobalAnisoState& state = GetGlobalAnisoState();
    if (state.forcedMin == forcedMin && state.max == max)
        return;
    state.forcedMin = forcedMin;
    state.max = max;
    UpdateAnisotropicFilteringMode(state.mode, true);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

void Texture::Release()
{
    if (--m_KeepAliveCount == 0)
        DeleteObject(this);
}

bool Texture::TryUploadFromStream()
{
    if (m_StreamData.path.empty())
        return false;
    TextureIdMap::Insert(m_TexID, this);
    // No upload manager queues streamed requests yet, so no upload can be pending.
    ReportLogMessage(kNoTextureDataAvailableError, kLogModeError, __FILE__, __LINE__, GetInstanceID());
    return true;
}

void UnpackNormalMapRGBA32(uint8_t* pixels, int count)
{
    for (int i = 0; i < count; ++i, pixels += 4)
    {
        const float x = pixels[3] / 255.0f * 2.0f - 1.0f;
        const float y = pixels[1] / 255.0f * 2.0f - 1.0f;
        const float z = std::sqrt(1.0f - x * x - y * y);
        const float scaled = z * 255.0f;
        pixels[0] = pixels[3];
        pixels[2] = std::isnan(z) ? 255 : (scaled >= 255.0f ? 255 : static_cast<uint8_t>(scaled));
        pixels[3] = 255;
    }
}

void UnpackNormalMapImage(int width, int height, uint8_t* pixels)
{
    if (width > 0 && height > 0)
        UnpackNormalMapRGBA32(pixels, width * height);
}
