// `BillboardAsset`: the asset a billboard renderer draws (images and their geometry).
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

class BillboardAsset : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(BillboardAsset, NamedObject)

    BillboardAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);
};
