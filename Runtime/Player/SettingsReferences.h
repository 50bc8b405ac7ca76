// References to objects of classes whose subsystems have not landed yet (textures, sprites), stored and
// described exactly as their `PPtr` fields are. They become `PPtr<Texture2D>` and `PPtr<Sprite>` in place when
// those classes arrive.
#pragma once

#include "Runtime/BaseClasses/Object.h"

template <class Tag>
struct ForeignPPtr
{
    InstanceID m_InstanceID = 0;

    static const char* GetTypeString() { return Tag::kTypeName; }
    bool IsNull() const { return m_InstanceID == 0; }
    bool operator==(const ForeignPPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        serializer.TransferPPtr(m_InstanceID);
    }
};

struct Texture2DReferenceTag
{
    static constexpr const char* kTypeName = "PPtr<Texture2D>";
};
struct SpriteReferenceTag
{
    static constexpr const char* kTypeName = "PPtr<Sprite>";
};
typedef ForeignPPtr<Texture2DReferenceTag> Texture2DReference;
typedef ForeignPPtr<SpriteReferenceTag> SpriteReference;
