#include "Runtime/Export/GradientBindings.h"

#include "Runtime/Export/Gradient.gen.h"

#include <cstring>
#include <smmintrin.h>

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

ColorRGBA GradientEvaluateFourChannels(const Gradient& gradient, float time)
{
    const float clamped = time > 0.0f ? (time < 1.0f ? time : 1.0f) : 0.0f;
    const __m128 scaled = _mm_set1_ps(clamped * 65535.0f);
    const int colorCount = gradient.m_NumColorKeys < Gradient::kMaxKeys ? gradient.m_NumColorKeys : Gradient::kMaxKeys;
    const int alphaCount = gradient.m_NumAlphaKeys < Gradient::kMaxKeys ? gradient.m_NumAlphaKeys : Gradient::kMaxKeys;
    // Slot k: the colour key's time in the three colour lanes, the alpha key's in the alpha lane.
    __m128 times[Gradient::kMaxKeys];
    __m128 keys[Gradient::kMaxKeys];
    for (int k = 0; k < Gradient::kMaxKeys; ++k)
    {
        const float colorTime = gradient.m_ColorTimes[k], alphaTime = gradient.m_AlphaTimes[k];
        times[k] = _mm_setr_ps(colorTime, colorTime, colorTime, alphaTime);
        keys[k] = _mm_loadu_ps(&gradient.m_Keys[k].r);
    }
    const __m128i counts = _mm_setr_epi32(colorCount, colorCount, colorCount, alphaCount);
    const __m128i last = _mm_sub_epi32(counts, _mm_set1_epi32(1));
    // The last key in use, per lane.
    __m128 highTime = times[0];
    for (int k = 1; k < Gradient::kMaxKeys; ++k)
        highTime = _mm_blendv_ps(highTime, times[k], _mm_castsi128_ps(_mm_cmpeq_epi32(last, _mm_set1_epi32(k))));
    const __m128 t = _mm_min_ps(_mm_max_ps(scaled, times[0]), highTime);

    // The segment: the first slot from `first` on (below the last) whose time is at or after t, else the last.
    // Walking down with overwrites leaves the first such slot.
    const int first = gradient.m_Mode == kGradientModeBlend ? 1 : 0;
    __m128i index = last;
    for (int k = Gradient::kMaxKeys - 2; k >= first; --k)
    {
        const __m128 below = _mm_castsi128_ps(_mm_cmpgt_epi32(last, _mm_set1_epi32(k)));
        const __m128 take = _mm_and_ps(below, _mm_cmple_ps(t, times[k]));
        index = _mm_castps_si128(_mm_blendv_ps(_mm_castsi128_ps(index), _mm_castsi128_ps(_mm_set1_epi32(k)), take));
    }
    __m128 nextKey = keys[0], previousKey = keys[0], nextTime = times[0], previousTime = times[0];
    for (int k = 0; k < Gradient::kMaxKeys; ++k)
    {
        const __m128 isNext = _mm_castsi128_ps(_mm_cmpeq_epi32(index, _mm_set1_epi32(k)));
        const __m128 isPrevious = _mm_castsi128_ps(_mm_cmpeq_epi32(index, _mm_set1_epi32(k + 1)));
        nextKey = _mm_blendv_ps(nextKey, keys[k], isNext);
        nextTime = _mm_blendv_ps(nextTime, times[k], isNext);
        previousKey = _mm_blendv_ps(previousKey, keys[k], isPrevious);
        previousTime = _mm_blendv_ps(previousTime, times[k], isPrevious);
    }
    __m128 value = nextKey;
    if (first == 1)
    {
        const __m128 span = _mm_max_ps(_mm_sub_ps(nextTime, previousTime), _mm_set1_ps(1e-6f));
        const __m128 f = _mm_min_ps(_mm_div_ps(_mm_sub_ps(t, previousTime), span), _mm_set1_ps(1.0f));
        value = _mm_add_ps(previousKey, _mm_mul_ps(_mm_sub_ps(nextKey, previousKey), f));
    }
    // Fewer than two keys: the channel is 1.
    const __m128 tooFew = _mm_castsi128_ps(_mm_cmplt_epi32(counts, _mm_set1_epi32(2)));
    value = _mm_blendv_ps(value, _mm_set1_ps(1.0f), tooFew);
    ColorRGBA result;
    _mm_storeu_ps(&result.r, value);
    return result;
}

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
