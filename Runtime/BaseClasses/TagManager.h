// `TagManager`, the global manager that names tags (ids on GameObjects), the 32 layers and the ordered sorting
// layers; loaded into manager slot 2 and only looked up afterwards.
#pragma once

#include <map>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Strings/CoreString.h"

struct SortingLayerEntry
{
    CoreString name;
    uint32_t uniqueID = 1;

    static const char* GetTypeString() { return "SortingLayerEntry"; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.Transfer(name, "name");
        serializer.Transfer(uniqueID, "uniqueID");
        serializer.Align();
    }
};

// Byte-wise key order: the first differing byte (unsigned) decides; a prefix sorts first.
struct CoreStringByteLess
{
    bool operator()(const CoreString& a, const CoreString& b) const;
};

// Texts the tag manager reports.
extern const char* const kTagAlreadyRegisteredPrefix;      // "Default GameObject Tag: "
extern const char* const kTagIDAlreadyRegisteredPrefix;    // "Default GameObject Tag for name: "
extern const char* const kLayerAlreadyRegisteredPrefix;    // "Default GameObject BitMask: "
extern const char* const kLayerIndexAlreadyRegisteredPrefix; // "Default GameObject BitMask for name: "
extern const char* const kAlreadyRegisteredSuffix;         // " already registered"
extern const char* const kLayerIndexOutOfBoundsMessage;    // "Layer index out of bounds"
extern const char* const kUnknownSortingLayerName;         // "<unknown layer>"

class TagManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager)

    static constexpr int kLayerCount = 32;
    static constexpr uint32_t kFirstUserTag = 20000;
    static constexpr uint32_t kLastUserTag = 30000;
    static constexpr uint32_t kUndefinedTag = 0xFFFFFFFFu;

    TagManager(MemoryLabel label, ObjectCreationMode mode);

    static void RegisterClass(const char* module);

    void Reset() override { ResetToDefaults(); }
    bool SkipsReferenceScan() const override { return true; }

    const CoreString& TagToString(uint32_t tag) const;
    uint32_t StringToTag(const CoreString& name) const;
    const CoreString& LayerToName(uint32_t index) const;
    int32_t NameToLayer(const CoreString& name) const;

    int32_t GetSortingLayerCount() const { return static_cast<int32_t>(m_SortingLayers.size()); }
    uint32_t GetSortingLayerUniqueID(int32_t index) const { return m_SortingLayers[index].uniqueID; }
    CoreString GetSortingLayerName(int32_t index) const;
    CoreString GetSortingLayerNameFromValue(int32_t value) const;
    CoreString GetSortingLayerNameFromUniqueID(uint32_t id) const;
    uint32_t GetSortingLayerUniqueIDFromValue(int32_t value) const;
    uint32_t GetSortingLayerUniqueIDFromName(const CoreString& name) const;
    int32_t GetSortingLayerValueFromUniqueID(uint32_t id) const;
    int32_t GetSortingLayerValueFromName(const CoreString& name) const;
    bool IsSortingLayerUniqueIDValid(uint32_t id) const;
    int32_t GetSortingLayerIndexFromValue(int32_t value) const;
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }
    std::map<uint32_t, CoreString> GetTags() const;

    void RegisterTag(uint32_t id, const CoreString& name);
    void RegisterLayer(int32_t index, const CoreString& name);
    void ResetToDefaults();
    void AddDefaultSortingLayerIfMissing();
    void FindDefaultSortingLayer();

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    int32_t FindSortingLayerByUniqueID(uint32_t id) const;

    std::map<CoreString, uint32_t, CoreStringByteLess> m_TagIDsByName;
    std::map<uint32_t, CoreString> m_TagNamesByID;
    std::map<CoreString, int32_t, CoreStringByteLess> m_LayerIndicesByName;
    CoreString m_LayerNames[kLayerCount];
    dynamic_array<SortingLayerEntry> m_SortingLayers{kMemDynamicArray};
    int32_t m_DefaultSortingLayerIndex = 0;
};

TagManager* GetTagManager();

template <class Serializer>
void TagManager::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(2);
    if constexpr (Serializer::kIsReadingStatic)
    {
        ResetToDefaults();
        dynamic_array<CoreString> tags(kMemTempAlloc);
        serializer.Transfer(tags, "tags");
        serializer.Align();
        for (uint32_t i = 0; i < tags.size(); ++i)
            RegisterTag(kFirstUserTag + i, tags[i]);

        dynamic_array<CoreString> layers(kMemTempAlloc);
        serializer.Transfer(layers, "layers");
        serializer.Align();
        const uint32_t stored = layers.size() < static_cast<uint32_t>(kLayerCount) ? layers.size() : kLayerCount;
        for (uint32_t i = 8; i < stored; ++i)
            RegisterLayer(static_cast<int32_t>(i), layers[i]);

        serializer.Transfer(m_SortingLayers, "m_SortingLayers");
        serializer.Align();
        AddDefaultSortingLayerIfMissing();
        FindDefaultSortingLayer();
    }
    else
    {
        dynamic_array<CoreString> tags(kMemTempAlloc);
        for (const auto& entry : m_TagNamesByID)
        {
            if (entry.first < kFirstUserTag || entry.first > kLastUserTag)
                continue;
            if ((serializer.GetFlags() & kSerializeForFile) != 0 && entry.second.size() == 0)
                continue;
            tags.push_back(entry.second);
        }
        serializer.Transfer(tags, "tags");
        serializer.Align();
        dynamic_array<CoreString> layers(kMemTempAlloc);
        for (const CoreString& layer : m_LayerNames)
            layers.push_back(layer);
        serializer.Transfer(layers, "layers");
        serializer.Align();
        serializer.Transfer(m_SortingLayers, "m_SortingLayers");
        serializer.Align();
    }
}
