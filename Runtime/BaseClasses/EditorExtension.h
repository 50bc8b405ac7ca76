// The abstract class between `Object` and the classes scenes and assets are made of (`GameObject`,
// `Component`, `NamedObject`). It adds nothing in the player but its place in the class tree.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class EditorExtension : public Object
{
    TOLVO_DECLARE_OBJECT_CLASS(EditorExtension, Object)

    EditorExtension(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ~EditorExtension() override { DestructorHook(); }

    static void RegisterClass(const char* module);
    // Runs in every derived object's destruction before the `Object` stage; nothing in the player.
    void DestructorHook() {}

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
    }
};
