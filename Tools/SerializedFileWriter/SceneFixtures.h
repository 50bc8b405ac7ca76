// Fixture builders for scenes: a level file ("level%d") holding GameObject hierarchies with their components
// and the scene's level managers, and, through WriteGameManagerAssetsFile, its shared-assets file
// ("sharedassets%d.assets") with a `PreloadData` first.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Strings/CoreString.h"

class GameObject;

// Appends each root, its components and its children depth first (GameObject, then its components).
void CollectSceneFileObjects(GameObject& root, std::vector<Object*>& out);
// Writes the roots' hierarchies and then the other objects (level managers, assets), at local identifiers
// firstLocalIdentifier, +step, ... in that order. A step of 1 from 1 is what a built level has; tests pick a
// large start to make files whose identifiers cannot be preallocated.
bool WriteLevelFile(const CoreString& path, const std::vector<GameObject*>& roots, const std::vector<Object*>& others,
                    int64_t firstLocalIdentifier = 1, int64_t step = 1);
