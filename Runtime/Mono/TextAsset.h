// `TextAsset`: a text or binary asset that scripts read.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class TextAsset : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)

    TextAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
