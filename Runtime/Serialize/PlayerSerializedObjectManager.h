// The player's serialized-object manager: paths become file indices through an ordered map (byte-wise,
// case-sensitive) and a vector of paths indexed by file index.
#pragma once

#include <map>
#include <vector>

#include "Runtime/Serialize/SerializedObjectManager.h"

class PlayerSerializedObjectManager : public SerializedObjectManager
{
public:
    explicit PlayerSerializedObjectManager(MemoryLabel label) : SerializedObjectManager(label) {}
    ~PlayerSerializedObjectManager() override;

    int32_t FileIdentifierToFileIndex(const FileIdentifier& identifier, bool create) override;
    int32_t PathToFileIndex(const CoreString& path, bool create) override;
    CoreString FileIndexToPath(int32_t index) const override;
    FileIdentifier FileIndexToFileIdentifier(int32_t index) const override;

private:
    struct ByteOrder
    {
        bool operator()(const CoreString& a, const CoreString& b) const;
    };
    std::map<CoreString, int32_t, ByteOrder> m_PathToIndex;
    std::vector<CoreString> m_Paths;
};
