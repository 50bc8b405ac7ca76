// Test helpers for vertex data: owning wrapper that frees its block, and typed element access.
#pragma once

#include <cstring>

#include "Runtime/Graphics/Mesh/VertexData.h"

struct OwnedVertexData : VertexData
{
    OwnedVertexData() = default;
    ~OwnedVertexData() { Deallocate(); }
};

template <class T>
T ReadVertexElement(const VertexData& data, int channel, uint32_t vertex, int component = 0)
{
    T value;
    std::memcpy(&value, data.GetChannelDataPtr(channel, vertex) + component * sizeof(T), sizeof(T));
    return value;
}

template <class T>
void WriteVertexElement(VertexData& data, int channel, uint32_t vertex, int component, T value)
{
    std::memcpy(data.GetChannelDataPtr(channel, vertex) + component * sizeof(T), &value, sizeof(T));
}

inline VertexChannelsLayout MakeChannelsLayout(int channel, uint8_t format, uint8_t dimension)
{
    VertexChannelsLayout layout = kDefaultVertexChannelsLayout;
    layout.channels[channel] = {format, dimension};
    return layout;
}
