// The player loop: one call of `PlayerLoop` is one frame. The frame is a tree of update systems stored
// flattened in pre-order (a node is followed by all its descendants): the default loop has a root, seven
// phases and 115 entries, each entry pointing at its slot of `PlayerLoopCallbacks`. Scripts may read the
// default arrangement and replace it; a replacement becomes current at the start of the next frame.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Startup/PlayerLoopCallbacks.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/ManagedGCHandle.h"

struct ManagedMethod;
struct ManagedObject;

// "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. ..."
extern const char* const kPlayerLoopRecursionMessage;
// SetScriptPlayerLoop's refusals, each with the offending record's index.
extern const char* const kPlayerLoopCountOutOfRangeFormat;
extern const char* const kPlayerLoopBadSlotFormat;
extern const char* const kPlayerLoopBadConditionFormat;
extern const char* const kPlayerLoopTooDeepFormat;

typedef bool (*PlayerLoopCondition)();

enum : int32_t
{
    kDefaultPlayerLoopNodeCount = 123,
    // The deepest nesting a script loop may have; the walk recurses once per level.
    kMaxPlayerLoopDepth = 64
};

struct PlayerLoopNode
{
    CoreString m_Name;                           // a script node's system type name; empty in the default loop
    uint32_t m_DescendantCount = 0;
    ManagedClass* m_SystemType = nullptr;        // default loop only
    ManagedGCHandle m_UpdateDelegate;            // handle -1 when none
    ManagedMethod* m_DelegateInvokeMethod = nullptr;
    PlayerLoopFunction* m_NativeSlot = nullptr;  // a slot of PlayerLoopCallbacks, read at call time
    PlayerLoopCondition m_LoopCondition = nullptr;

    // Runs the node's descendants: once without a loop condition, else while the condition answers true.
    static void Run(const PlayerLoopNode* node);
    void Release();
};

// The script-facing record, one per node in pre-order. On this 64-bit host the two references and the two
// pointers are pointer-sized and the count is int32 (40 bytes with the tail padding); the managed declaration
// of PlayerLoopSystemInternal lays its fields out the same way.
struct PlayerLoopSystemInternal
{
    ManagedObject* type;            // System.Type, or null
    ManagedObject* updateDelegate;  // a delegate, or null
    intptr_t updateFunction;        // address of a PlayerLoopCallbacks entry slot, or 0
    intptr_t loopConditionFunction; // FixedUpdateLoopCondition, or 0
    int32_t numSubSystems;
};

void PlayerLoop();

// The FixedUpdate phase's condition: true while the time manager has another fixed step due.
bool FixedUpdateLoopCondition();

void BuildDefaultPlayerLoop();
void FillDefaultPlayerLoop();
// One record per default node (built first when needed): type, no delegate, slot, condition, count.
dynamic_array<PlayerLoopSystemInternal> GetDefaultPlayerLoopDescription();
// Validates the records, then builds a loop in the free script buffer and makes it pending. A refused loop
// is reported and leaves the current and pending loops as they were (false).
bool SetScriptPlayerLoop(const PlayerLoopSystemInternal* records, int32_t count);
void ReleaseScriptPlayerLoops();
void ReleaseAllPlayerLoops();

bool IsWorldPlayingAtFrameStart();
bool IsPlayerLoopGraphicsEnabled();
void SetPlayerLoopGraphicsEnabled(bool enabled);

// The managed system types of the 115 entries, in default-loop order (null without the scripting runtime).
extern ManagedClass* PlayerLoopSystemTypes[kPlayerLoopEntryCount];

// For tests and diagnostics: the nodes PlayerLoop runs now, and the pending loop (null when none).
const dynamic_array<PlayerLoopNode>* GetCurrentPlayerLoop();
const dynamic_array<PlayerLoopNode>* GetPendingPlayerLoop();
