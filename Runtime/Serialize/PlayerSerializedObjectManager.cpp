// The player's path table.
#include "Runtime/Serialize/PlayerSerializedObjectManager.h"

#include <cstring>

PlayerSerializedObjectManager::~PlayerSerializedObjectManager() = default;

bool PlayerSerializedObjectManager::ByteOrder::operator()(const CoreString& a, const CoreString& b) const
{
    const uint32_t common = a.size() < b.size() ? a.size() : b.size();
    const int compared = common != 0 ? std::memcmp(a.data(), b.data(), common) : 0;
    return compared != 0 ? compared < 0 : a.size() < b.size();
}

int32_t PlayerSerializedObjectManager::PathToFileIndex(const CoreString& path, bool create)
{
    Mutex::AutoLock lock(GetFileMutex());
    auto found = m_PathToIndex.find(path);
    if (found != m_PathToIndex.end())
        return found->second;
    if (!create)
        return -1;
    const int32_t index = static_cast<int32_t>(m_Paths.size());
    m_Paths.push_back(CoreString(path.c_str(), path.size(), kMemManager));
    m_PathToIndex.emplace(m_Paths.back(), index);
    AddFileSlot();
    return index;
}

int32_t PlayerSerializedObjectManager::FileIdentifierToFileIndex(const FileIdentifier& identifier, bool create)
{
    return PathToFileIndex(identifier.path, create);
}

CoreString PlayerSerializedObjectManager::FileIndexToPath(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Paths.size())
        return CoreString();
    return m_Paths[static_cast<size_t>(index)];
}

FileIdentifier PlayerSerializedObjectManager::FileIndexToFileIdentifier(int32_t index) const
{
    FileIdentifier identifier;
    identifier.path = FileIndexToPath(index);
    return identifier;
}
