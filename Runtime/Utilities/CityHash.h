// CityHash64 of CityHash version 1.1 (unseeded): the 64-bit hash of short binary keys for hash maps.
#pragma once

#include <cstdint>

uint64_t CityHash64(const void* data, uint32_t byteCount);
