// Fixture builders for the engine's start-up data: the game-managers file (the manager of slot s at local
// identifier s + 1), its assets file (a `PreloadData` at local identifier 1 listing the preloaded assets), the
// initialize-on-load lists, the resource table and the default resources file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Strings/CoreString.h"

class ResourceManager;
class RuntimeInitializeOnLoadManager;

// Writes the managers file; objects are given with their slot.
bool WriteGameManagersFile(const CoreString& path, const std::vector<std::pair<int, Object*>>& managersBySlot);
// Writes the assets file: a `PreloadData` (local identifier 1) listing `preloaded` (local identifiers 2, 3, ...),
// followed by `others` (not listed). A null preload writes the assets without the `PreloadData`.
bool WriteGameManagerAssetsFile(const CoreString& path, const std::vector<Object*>& preloaded,
                                const std::vector<Object*>& others, bool withPreloadData = true);
// Writes objects at the given local identifiers (the default resources file, or any other plain file).
bool WriteObjectsFile(const CoreString& path, const std::vector<std::pair<int64_t, Object*>>& objects);

// One managed static method of the initialize-on-load lists.
struct InitializeOnLoadMethod
{
    std::string assembly;
    std::string nameSpace;
    std::string className;
    std::string methodName;
    bool isTolvoClass = false;
};
// Fills the manager's tables from the methods (classes and names shared where equal) and the four lists, each
// given as indices into `methods`.
void FillInitializeOnLoadManager(RuntimeInitializeOnLoadManager& manager,
                                 const std::vector<InitializeOnLoadMethod>& methods,
                                 const std::vector<int32_t>& beforeTolvo, const std::vector<int32_t>& afterTolvo,
                                 const std::vector<int32_t>& before, const std::vector<int32_t>& after);

// Fills the resource table: (path, object) entries and (object, dependencies) lists.
void FillResourceManager(ResourceManager& manager, const std::vector<std::pair<std::string, Object*>>& resources,
                         const std::vector<std::pair<Object*, std::vector<Object*>>>& dependencies);
