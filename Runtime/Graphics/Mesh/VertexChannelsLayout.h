// The default format and dimension of each vertex channel, in channel order: position, normal, tangent,
// colour, then eight texture coordinates. Read by meshes, vertex data, sprites, line renderers, light probes
// and XR when they lay out vertices without stored channel information.
#pragma once

#include <cstdint>

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatColor = 2,
};

enum : int
{
    kVertexChannelCount = 12
};

struct VertexChannelLayout
{
    uint8_t format;
    uint8_t dimension;
};

// The start values of the default layout (the vertex data's global instance, kDefaultVertexChannelsLayout in
// VertexData.h, is another entity: the two names must differ).
inline constexpr VertexChannelLayout kDefaultVertexChannelLayouts[kVertexChannelCount] = {
    {kChannelFormatFloat, 3}, // position
    {kChannelFormatFloat, 3}, // normal
    {kChannelFormatFloat, 4}, // tangent
    {kChannelFormatColor, 4}, // colour
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2},
    {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 2},
};
