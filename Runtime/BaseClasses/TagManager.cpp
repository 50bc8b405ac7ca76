// Tags, layers and sorting layers.
#include "Runtime/BaseClasses/TagManager.h"

#include <cstring>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TagManager)

const char* const kTagAlreadyRegisteredPrefix = "Default GameObject Tag: ";
const char* const kTagIDAlreadyRegisteredPrefix = "Default GameObject Tag for name: ";
const char* const kLayerAlreadyRegisteredPrefix = "Default GameObject BitMask: ";
const char* const kLayerIndexAlreadyRegisteredPrefix = "Default GameObject BitMask for name: ";
const char* const kAlreadyRegisteredSuffix = " already registered";
const char* const kLayerIndexOutOfBoundsMessage = "Layer index out of bounds";
const char* const kUnknownSortingLayerName = "<unknown layer>";

namespace
{
const char* const kDefaultSortingLayerName = "Default";

const CoreString& SharedEmptyString()
{
    static const CoreString s_Empty;
    return s_Empty;
}

const TypeAttribute kTagManagerAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
}

bool CoreStringByteLess::operator()(const CoreString& a, const CoreString& b) const
{
    const uint32_t common = a.size() < b.size() ? a.size() : b.size();
    const int order = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    return order != 0 ? order < 0 : a.size() < b.size();
}

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ResetToDefaults();
}

void TagManager::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<TagManager>("TagManager", 78, module, false, true);
    info.attributes = kTagManagerAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

TagManager* GetTagManager()
{
    return static_cast<TagManager*>(GetGameManagerByIndex(kTagManagerSlot));
}

void TagManager::ResetToDefaults()
{
    m_TagIDsByName.clear();
    m_TagNamesByID.clear();
    m_LayerIndicesByName.clear();
    for (CoreString& name : m_LayerNames)
        name.clear();
    m_SortingLayers.FreeStorage();
    SortingLayerEntry& entry = m_SortingLayers.emplace_back();
    entry.name = kDefaultSortingLayerName;
    entry.uniqueID = 0;
    m_DefaultSortingLayerIndex = 0;

    static const struct
    {
        uint32_t id;
        const char* name;
    } kBuiltinTags[] = {{0, "Untagged"},   {1, "Respawn"},        {2, "Finish"}, {3, "EditorOnly"},
                        {5, "MainCamera"}, {7, "GameController"}, {6, "Player"}};
    for (const auto& tag : kBuiltinTags)
        RegisterTag(tag.id, CoreString(tag.name));

    static const struct
    {
        int32_t index;
        const char* name;
    } kBuiltinLayers[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& layer : kBuiltinLayers)
        RegisterLayer(layer.index, CoreString(layer.name));
}

void TagManager::RegisterTag(uint32_t id, const CoreString& name)
{
    if (!m_TagIDsByName.emplace(name, id).second && name.size() != 0)
    {
        CoreString message(kTagAlreadyRegisteredPrefix);
        message += name;
        message += kAlreadyRegisteredSuffix;
        ReportLogMessage(message.c_str(), kLogModeLog, "", 0, GetInstanceID());
    }
    if (!m_TagNamesByID.emplace(id, name).second)
    {
        CoreString message(kTagIDAlreadyRegisteredPrefix);
        message += name;
        message += kAlreadyRegisteredSuffix;
        ReportLogMessage(message.c_str(), kLogModeLog, "", 0, GetInstanceID());
    }
}

void TagManager::RegisterLayer(int32_t index, const CoreString& name)
{
    if (!m_LayerIndicesByName.emplace(name, index).second && name.size() != 0)
    {
        CoreString message(kLayerAlreadyRegisteredPrefix);
        message += name;
        message += kAlreadyRegisteredSuffix;
        ReportLogMessage(message.c_str(), kLogModeLog, "", 0, GetInstanceID());
    }
    if (index < 0 || index >= kLayerCount)
        return; // callers pass 0..31; never index outside the table
    if (m_LayerNames[index].size() == 0)
    {
        m_LayerNames[index] = name;
    }
    else
    {
        CoreString message(kLayerIndexAlreadyRegisteredPrefix);
        message += name;
        message += kAlreadyRegisteredSuffix;
        ReportLogMessage(message.c_str(), kLogModeLog, "", 0, GetInstanceID());
    }
}

const CoreString& TagManager::TagToString(uint32_t tag) const
{
    auto found = m_TagNamesByID.find(tag);
    return found != m_TagNamesByID.end() ? found->second : SharedEmptyString();
}

uint32_t TagManager::StringToTag(const CoreString& name) const
{
    auto found = m_TagIDsByName.find(name);
    return found != m_TagIDsByName.end() ? found->second : kUndefinedTag;
}

const CoreString& TagManager::LayerToName(uint32_t index) const
{
    if (index >= static_cast<uint32_t>(kLayerCount))
    {
        ReportLogMessage(kLayerIndexOutOfBoundsMessage, kLogModeError);
        return SharedEmptyString();
    }
    return m_LayerNames[index];
}

int32_t TagManager::NameToLayer(const CoreString& name) const
{
    auto found = m_LayerIndicesByName.find(name);
    return found != m_LayerIndicesByName.end() ? found->second : -1;
}

int32_t TagManager::FindSortingLayerByUniqueID(uint32_t id) const
{
    for (uint32_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == id)
            return static_cast<int32_t>(i);
    }
    return -1;
}

CoreString TagManager::GetSortingLayerName(int32_t index) const
{
    if (index < 0 || index >= GetSortingLayerCount())
        return CoreString(kUnknownSortingLayerName);
    return m_SortingLayers[index].name;
}

CoreString TagManager::GetSortingLayerNameFromValue(int32_t value) const
{
    return GetSortingLayerName(value + m_DefaultSortingLayerIndex);
}

CoreString TagManager::GetSortingLayerNameFromUniqueID(uint32_t id) const
{
    if (id == 0)
        return CoreString(kDefaultSortingLayerName);
    const int32_t index = FindSortingLayerByUniqueID(id);
    return index >= 0 ? m_SortingLayers[index].name : CoreString(kUnknownSortingLayerName);
}

uint32_t TagManager::GetSortingLayerUniqueIDFromValue(int32_t value) const
{
    const int64_t index = static_cast<int64_t>(value) + m_DefaultSortingLayerIndex;
    return index >= 0 && index < GetSortingLayerCount() ? m_SortingLayers[static_cast<uint32_t>(index)].uniqueID : 0;
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const CoreString& name) const
{
    if (name.size() == 0)
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.name == name)
            return entry.uniqueID;
    }
    return 0;
}

int32_t TagManager::GetSortingLayerValueFromUniqueID(uint32_t id) const
{
    if (id == 0)
        return 0;
    const int32_t index = FindSortingLayerByUniqueID(id);
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

int32_t TagManager::GetSortingLayerValueFromName(const CoreString& name) const
{
    if (name.size() == 0)
        return 0;
    for (uint32_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].name == name)
            return static_cast<int32_t>(i) - m_DefaultSortingLayerIndex;
    }
    return 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t id) const
{
    return id == 0 || FindSortingLayerByUniqueID(id) >= 0;
}

int32_t TagManager::GetSortingLayerIndexFromValue(int32_t value) const
{
    const int64_t index = static_cast<int64_t>(value) + m_DefaultSortingLayerIndex;
    return index >= 0 && index < GetSortingLayerCount() ? static_cast<int32_t>(index) : 0;
}

std::map<uint32_t, CoreString> TagManager::GetTags() const
{
    std::map<uint32_t, CoreString> tags;
    for (const auto& entry : m_TagNamesByID)
    {
        if (entry.second.size() != 0)
            tags.emplace(entry.first, entry.second);
    }
    return tags;
}

void TagManager::AddDefaultSortingLayerIfMissing()
{
    if (FindSortingLayerByUniqueID(0) < 0)
    {
        SortingLayerEntry entry;
        entry.name = kDefaultSortingLayerName;
        entry.uniqueID = 0;
        m_SortingLayers.insert(m_SortingLayers.begin(), entry);
    }
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::FindDefaultSortingLayer()
{
    const int32_t index = FindSortingLayerByUniqueID(0);
    m_DefaultSortingLayerIndex = index >= 0 ? index : 0;
}
