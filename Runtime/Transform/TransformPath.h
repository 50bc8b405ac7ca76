// Transforms addressed by paths of GameObject names separated by "/": lookup below a transform (two dots step
// to the parent), lookup from the roots of the active GameObjects for paths that begin with "/", and building
// the path of a transform relative to an ancestor, as animation bindings store it.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

class Transform;

// Lookups nest one call per path segment; a lookup that would nest deeper than this returns null.
constexpr int32_t kTransformFindMaxNesting = 2000;

// The continuation after a first segment, without the activity filter: an empty rest is from itself, a rest
// that begins with "/" (a doubled separator) restarts from the roots.
Transform* FindTransformBelow(Transform* from, const char* rest);
// Searches the active GameObjects (tagged first, then untagged, each in activation order) whose name is a
// prefix of the path; with a leading "/" only root transforms qualify.
Transform* FindTransformByAbsolutePath(const char* path);
// The names from below root down to transform, separated by "/"; the full path from the top when root is not
// an ancestor; empty when transform is root.
CoreString CalculateTransformPath(const Transform* transform, const Transform* root);
// Appends "/" and name (or takes name when path is empty); name may point into path.
void AppendPathElement(CoreString& path, const char* name);
