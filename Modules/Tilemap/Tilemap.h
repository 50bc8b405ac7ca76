// `Tilemap`: a sparse grid of tiles.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Grid/GridLayout.h"

class Tilemap : public GridLayout
{
    TOLVO_DECLARE_OBJECT_CLASS(Tilemap, GridLayout)

    Tilemap(MemoryLabel label, ObjectCreationMode mode) : GridLayout(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
