// SortInstanceIDsForLoading: the load order of an InstanceID list, scripts first, then by file and local
// identifier, from the classes and locations recorded in the serialized files (nothing is loaded).
#pragma once

#include "Runtime/Loading/PreloadObjectLoader.h"

// scriptsOnly: keep only the MonoScript objects. The order of equal records is not defined.
void SortInstanceIDsForLoading(dynamic_array<InstanceID>& ids, bool scriptsOnly,
                               PreloadObjectLoader& loader = GetPreloadObjectLoader());
