// Packed single-stream channel tables for a channel mask, channel lookup by shader name and rebuilding of a
// vertex block from a list of source vertices.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Mesh/VertexData.h"

class CoreString;

// Offsets of the channels in `channelMask` packed in channel order; returns the stride.
int32_t ComputeChannelOffsets(uint32_t channelMask, const VertexChannelsLayout& layout, int32_t* offsets);

// Fills the descriptors of the used and reserved channels (stream 0, packed); a reserved-only channel aliases
// the most recent used channel before it. Channels in neither mask are left alone. Returns the stride.
int32_t BuildChannelsFromLayout(ChannelInfo* out, const VertexChannelsLayout& layout, uint32_t usedMask,
                                uint32_t reservedMask);
int32_t BuildChannelsFromDefaultLayout(ChannelInfo* out, uint32_t usedMask, uint32_t reservedMask);
int32_t BuildChannelsFromLayoutWithDefaults(ChannelInfo* out, const VertexChannelsLayout& layout,
                                            uint32_t layoutMask, uint32_t defaultsMask, uint32_t reservedMask);

// The channel whose shader name matches in any letter case, or -1.
int GetShaderChannelFromName(const CoreString& name);

// New vertex i becomes a copy of old vertex sourceIndices[i].
void RemapVertexDataChannels(const uint32_t* sourceIndices, uint32_t count, VertexData& data);
