// `NamedObject`: the base of assets that carry their own name, serialized first as "m_Name".
#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include <cstring>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/SharedConstString.h"

class NamedObject : public EditorExtension
{
    TOLVO_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)

    NamedObject(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) { m_Name.Clear(); }
    ~NamedObject() override { m_Name.Reset(); }

    static void RegisterClass(const char* module);

    const char* GetName() const override { return m_Name.c_str() != nullptr ? m_Name.c_str() : ""; }
    // An equal name keeps the shared text; another name is assigned under the object's own label.
    void SetName(const char* name) override;
    const SharedConstString& GetSharedName() const { return m_Name; }

    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    SharedConstString m_Name;
};

template <class Serializer>
void NamedObject::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    if constexpr (Serializer::kIsReadingStatic)
    {
        CoreString name(kMemString);
        serializer.Transfer(name, "m_Name");
        // The converting reader may find no stored name: the current one stays.
        if (serializer.DidReadLastField())
            m_Name.AssignText(name.c_str(), kMemString);
    }
    else
    {
        CoreString name = CoreString::Borrow(GetName(), std::strlen(GetName()));
        serializer.Transfer(name, "m_Name");
    }
}
