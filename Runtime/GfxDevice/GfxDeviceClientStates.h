// The threaded client's render-state caches: one record per distinct description of each kind (blend, depth,
// stencil, raster). A record is what the client hands out for the description and what its set operations
// take; the real device's object is attached to it later (by the worker, in stream order, or at once when the
// client calls the real device directly), so creating a state never waits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/NullGfxDeviceStates.h"

// Descriptions are compared byte for byte, padding included, so callers clear one completely before setting
// its fields; two descriptions that differ only in an unused byte are two entries.
template <class Description>
inline void ClearGfxStateDescription(Description& description)
{
    std::memset(static_cast<void*>(&description), 0, sizeof(Description));
}

// A description's bytes as the cache keeps them: copied whole, so padding travels with the fields.
template <class Description>
struct GfxStateDescriptionKey
{
    unsigned char bytes[sizeof(Description)];

    explicit GfxStateDescriptionKey(const Description& description)
    {
        std::memcpy(bytes, &description, sizeof(Description));
    }
};

// Orders keys by their 32-bit words read as unsigned numbers, from the last word to the first (a trailing
// partial word is read zero-extended). Only lookup speed depends on the order.
template <class Description>
struct GfxStateDescriptionLess
{
    bool operator()(const GfxStateDescriptionKey<Description>& a, const GfxStateDescriptionKey<Description>& b) const
    {
        for (size_t end = sizeof(Description); end > 0;)
        {
            const size_t begin = (end - 1) & ~size_t(3);
            uint32_t wa = 0, wb = 0;
            std::memcpy(&wa, a.bytes + begin, end - begin);
            std::memcpy(&wb, b.bytes + begin, end - begin);
            if (wa != wb)
                return wa < wb;
            end = begin;
        }
        return false;
    }
};

// The record of one description: the device-state type callers already hold (its source description) and
// the real device's object, null until it is filled.
template <class DeviceState>
struct ClientDeviceState : DeviceState
{
    const DeviceState* realState = nullptr;
};

template <class DeviceState>
class GfxClientStateCache
{
public:
    using Description = decltype(DeviceState::sourceState);
    using Record = ClientDeviceState<DeviceState>;

    // The record for the description and whether it was made by this call. Records keep their address until
    // the cache is destroyed.
    std::pair<Record*, bool> FindOrInsert(const Description& description)
    {
        const Key key(description);
        auto found = m_Records.lower_bound(key);
        if (found != m_Records.end() && !Less()(key, found->first))
            return {&found->second, false};
        found = m_Records.emplace_hint(found, std::piecewise_construct, std::forward_as_tuple(key),
                                       std::forward_as_tuple());
        std::memcpy(static_cast<void*>(&found->second.sourceState), key.bytes, sizeof(Description));
        return {&found->second, true};
    }

    size_t Size() const { return m_Records.size(); }

private:
    using Key = GfxStateDescriptionKey<Description>;
    using Less = GfxStateDescriptionLess<Description>;
    std::map<Key, Record, Less> m_Records;
};

// The four caches in their declared order.
struct GfxClientStateCaches
{
    GfxClientStateCache<DeviceBlendState> blend;
    GfxClientStateCache<DeviceDepthState> depth;
    GfxClientStateCache<DeviceStencilState> stencil;
    GfxClientStateCache<DeviceRasterState> raster;
};
