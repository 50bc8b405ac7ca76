// `Grid`: the component that lays out cells for the tilemaps below it.
// So far its class record only, so that the component rules and the registry know it.
#pragma once

#include "Modules/Grid/GridLayout.h"

class Grid : public GridLayout
{
    TOLVO_DECLARE_OBJECT_CLASS(Grid, GridLayout)

    Grid(MemoryLabel label, ObjectCreationMode mode) : GridLayout(label, mode) {}

    static void RegisterClass(const char* module);

    void AddToManager() override {}
    void RemoveFromManager() override {}
};
