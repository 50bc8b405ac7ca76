// Filling the game-manager table at start-up from "globalgamemanagers" (the manager of slot s is the object
// with local identifier s + 1) and "globalgamemanagers.assets" (its `PreloadData` at local identifier 1), and
// the table's maintenance operations. Loaders return an empty string on success, else the text the caller prints.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

class Object;
class Type;

extern const char* const kEarlyGameManagerLoadFailedFormat; // "Failed to load %s (internal index #%i).\r\n..."
extern const char* const kPreloadDataMissingMessage;        // "PreloadData is missing. It should always be there."
extern const char* const kGameManagerAssetsLoadFailedMessage;
extern const char* const kGlobalGameManagerExistsFormat;    // "GlobalGameManager of type '%s' already exists."
extern const char* const kNoManagersLoadedFormat;           // "No managers are loaded of type: %s\n"
extern const char* const kMultipleManagersLoadedFormat;     // "Multiple managers are loaded of type: %s\n"

// The slots the early loader fills, in its order.
inline constexpr int kEarlyGlobalGameManagerSlots[] = {0, 1, 10, 6, 11, 18};

CoreString LoadEarlyGlobalGameManagers(const CoreString& managersPath);
CoreString LoadGlobalGameManagers(const char* managersPath, const char* assetsPath, uint32_t slotMask);
void CreateMissingGlobalGameManagers();
// A manager of the class made from nothing: reset, awakened (mode 0) and named after its class; null when the
// class cannot be produced.
Object* ProduceDefaultGameManager(const Type* type);
void RegisterGlobalGameManager(Object* manager);
void CollectLevelGameManagers(dynamic_array<Object*>& out, bool onlyIncluded);
void ValidateGlobalGameManagers();
