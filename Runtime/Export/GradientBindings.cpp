#include "Runtime/Export/GradientBindings.h"

#include "Runtime/Export/Gradient.gen.h"

#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kGradientInvalidColorKeysMessage = "SetKeys: Invalid input ColorKey array";
const char* const kGradientInvalidAlphaKeysMessage = "SetKeys: Invalid input AlphaKey array";
const char* const kGradientTooManyColorKeysFormat = "Max number of color keys is %d (given %d)";
const char* const kGradientTooManyAlphaKeysFormat = "Max number of alpha keys is %d (given %d)";

static_assert(sizeof(GradientColorKey) == 20 && sizeof(GradientAlphaKey) == 8, "the managed key records");

namespace
{
Gradient* SelfGradient(ManagedObject* self, ManagedException& pending)
{
    Gradient* gradient = self != nullptr ? static_cast<Gradient*>(BindingReadFirstField(self)) : nullptr;
    if (gradient == nullptr)
        pending = CreateNullReferenceException("%s", kBindingNull_GetRef);
    return gradient;
}

// Null or too long: reported, and the call changes nothing.
template <class Key>
bool CheckKeys(BindingArray<Key>* keys, const char* nullMessage, const char* tooManyFormat)
{
    if (keys == nullptr)
        return true;
    if (keys->Get() == nullptr)
    {
        ErrorString(nullMessage);
        return false;
    }
    if (keys->Length() > static_cast<uint32_t>(Gradient::kMaxKeys))
    {
        ErrorString(FormatString(tooManyFormat, Gradient::kMaxKeys, static_cast<int>(keys->Length())).c_str());
        return false;
    }
    return true;
}

// The keys copied into a local array of eight: the engine never reads the script's array.
template <class Key>
uint32_t CopyKeys(BindingArray<Key>& keys, Key (&local)[Gradient::kMaxKeys])
{
    const uint32_t count = keys.Length();
    if (count != 0)
        std::memcpy(local, keys.Data(), count * sizeof(Key));
    return count;
}

template <class Key>
ManagedArray NewKeyArray(EngineManagedClassIndex keyClass, const Key* keys, uint32_t count, ManagedException& pending)
{
    EngineManagedClasses* classes = GetEngineManagedClassesOrNull();
    ManagedArray array = CreateBindingArray(classes != nullptr ? classes->GetClass(keyClass) : nullptr,
                                            sizeof(Key), count, pending);
    if (array != nullptr && count != 0)
        std::memcpy(GetManagedArrayElementAddress(array, 0, sizeof(Key)), keys, count * sizeof(Key));
    return array;
}
} // namespace

void GradientInit(ManagedObject* self)
{
    if (self == nullptr)
        return;
    BindingReplaceOwnedNative(self, TOLVO_NEW(Gradient, kMemDefault)(), kMemDefault);
}

void GradientCleanup(ManagedObject* self)
{
    if (self == nullptr)
        return;
    BindingReplaceOwnedNative<Gradient>(self, nullptr, kMemDefault);
}

void GradientSetKeys(ManagedObject* self, BindingArray<GradientColorKey>* colorKeys,
                     BindingArray<GradientAlphaKey>* alphaKeys, ManagedException& pending)
{
    if (!CheckKeys(colorKeys, kGradientInvalidColorKeysMessage, kGradientTooManyColorKeysFormat) ||
        !CheckKeys(alphaKeys, kGradientInvalidAlphaKeysMessage, kGradientTooManyAlphaKeysFormat))
        return;
    Gradient* gradient = SelfGradient(self, pending);
    if (gradient == nullptr)
        return;
    GradientColorKey colors[Gradient::kMaxKeys];
    GradientAlphaKey alphas[Gradient::kMaxKeys];
    if (colorKeys != nullptr && alphaKeys != nullptr)
        gradient->SetKeys(colors, CopyKeys(*colorKeys, colors), alphas, CopyKeys(*alphaKeys, alphas));
    else if (colorKeys != nullptr)
        gradient->SetColorKeys(colors, CopyKeys(*colorKeys, colors));
    else if (alphaKeys != nullptr)
        gradient->SetAlphaKeys(alphas, CopyKeys(*alphaKeys, alphas));
}

ManagedArray GradientGetColorKeys(ManagedObject* self, ManagedException& pending)
{
    const Gradient* gradient = SelfGradient(self, pending);
    if (gradient == nullptr)
        return nullptr;
    GradientColorKey keys[Gradient::kMaxKeys];
    const uint32_t count = gradient->m_NumColorKeys < Gradient::kMaxKeys ? gradient->m_NumColorKeys : Gradient::kMaxKeys;
    for (uint32_t i = 0; i < count; ++i)
    {
        const ColorRGBA& key = gradient->m_Keys[i];
        keys[i].color = ColorRGBA(key.r, key.g, key.b, 1.0f);
        keys[i].time = GradientTimeToFloat(gradient->m_ColorTimes[i]);
    }
    return NewKeyArray(kEngineClass_GradientColorKey, keys, count, pending);
}

ManagedArray GradientGetAlphaKeys(ManagedObject* self, ManagedException& pending)
{
    const Gradient* gradient = SelfGradient(self, pending);
    if (gradient == nullptr)
        return nullptr;
    GradientAlphaKey keys[Gradient::kMaxKeys];
    const uint32_t count = gradient->m_NumAlphaKeys < Gradient::kMaxKeys ? gradient->m_NumAlphaKeys : Gradient::kMaxKeys;
    for (uint32_t i = 0; i < count; ++i)
    {
        keys[i].alpha = gradient->m_Keys[i].a;
        keys[i].time = GradientTimeToFloat(gradient->m_AlphaTimes[i]);
    }
    return NewKeyArray(kEngineClass_GradientAlphaKey, keys, count, pending);
}

ManagedArray Gradient_get_colorKeys_Custom(ManagedObject* self, ManagedException& pending)
{
    return GradientGetColorKeys(self, pending);
}

ManagedArray Gradient_get_alphaKeys_Custom(ManagedObject* self, ManagedException& pending)
{
    return GradientGetAlphaKeys(self, pending);
}
