// The shared bucket block of every empty HashMap.
#include "Runtime/Containers/HashMap.h"

alignas(16) const uint32_t kHashMapEmptyWord = kHashMapEmptyBucket;
