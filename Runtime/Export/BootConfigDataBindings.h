// The engine side of TolvoEngine.BootConfigData's calls: a null key does nothing (or finds nothing), a null
// value adds the key alone.
#pragma once

#include <cstdint>
#include <optional>

#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/Strings/CoreString.h"

inline void AppendBootConfigValue(BootConfigData& config, const CoreString* key, const CoreString* value)
{
    if (key != nullptr)
        config.Append(key->c_str(), key->size(), value != nullptr ? value->c_str() : nullptr,
                      value != nullptr ? value->size() : 0);
}

inline void SetBootConfigValue(BootConfigData& config, const CoreString* key, const CoreString* value)
{
    if (key != nullptr)
        config.Set(key->c_str(), key->size(), value != nullptr ? value->c_str() : nullptr,
                   value != nullptr ? value->size() : 0);
}

inline std::optional<CoreString> GetBootConfigValueText(const BootConfigData& config, const CoreString* key,
                                                        int32_t index)
{
    const char* value = key != nullptr ? config.GetValue(key->c_str(), index) : nullptr;
    if (value == nullptr)
        return std::nullopt;
    return CoreString(value);
}
