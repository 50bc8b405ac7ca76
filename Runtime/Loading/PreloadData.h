// `PreloadData` (class id 150): the first object of a shared-assets file, listing the assets to load before
// the file that goes with it, and the asset bundles whose preload objects are needed too.
#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeSharedStrings.h"
#include "Runtime/Strings/SharedConstString.h"

class PreloadData : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)

    static constexpr int32_t kClassID = 150;

    PreloadData(MemoryLabel label, ObjectCreationMode mode);
    ~PreloadData() override;

    // Registers the class with the Core classes.
    static void RegisterClass(const char* module);

    // Unused-asset unloading does not follow the listed references.
    bool SkipsReferenceScan() const override { return true; }

    // Resizes out to the number of assets (taking ownership of borrowed storage) and copies their ids.
    void GetAssets(dynamic_array<InstanceID>& out) const;

    dynamic_array<PPtr<Object>>& GetAssetList() { return m_Assets; }
    std::vector<SharedConstString>& GetDependencies() { return m_Dependencies; }
    const std::vector<SharedConstString>& GetDependencies() const { return m_Dependencies; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    dynamic_array<PPtr<Object>> m_Assets{kMemDynamicArray};
    std::vector<SharedConstString> m_Dependencies;
};

// Stored: "m_Assets" (vector of PPtr<Object>), aligned; "m_Dependencies" (vector of string, each string
// aligned), aligned. The names live in shared strings; the stream sees them as plain strings.
template <class Serializer>
void PreloadData::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.Transfer(m_Assets, "m_Assets");
    serializer.Align();
    TransferSharedStringList(serializer, m_Dependencies, "m_Dependencies");
    serializer.Align();
}
