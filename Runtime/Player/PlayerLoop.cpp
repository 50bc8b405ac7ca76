#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/BaseClasses/ApplicationInfo.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kPlayerLoopRecursionMessage =
    "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. Please "
    "contact Customer Support with a sample project so that we can reproduce the problem and troubleshoot it.";
const char* const kPlayerLoopCountOutOfRangeFormat =
    "The player loop was not set: system %d has a sub-system count that reaches past its parent or the array.";
const char* const kPlayerLoopBadSlotFormat =
    "The player loop was not set: system %d has an update function that is not a native player-loop entry.";
const char* const kPlayerLoopBadConditionFormat =
    "The player loop was not set: system %d has a loop condition that the engine did not hand out.";
const char* const kPlayerLoopTooDeepFormat =
    "The player loop was not set: system %d is nested deeper than 64 levels.";

ManagedClass* PlayerLoopSystemTypes[kPlayerLoopEntryCount] = {};

namespace
{
struct PlayerLoopState
{
    dynamic_array<PlayerLoopNode> defaultLoop;
    dynamic_array<PlayerLoopNode> scriptLoops[2];
    uint32_t scriptIndex = 0;
    dynamic_array<PlayerLoopNode>* pending = nullptr;
    dynamic_array<PlayerLoopNode>* current = nullptr;
    bool inFrame = false;
    bool worldPlayingAtFrameStart = false;
    bool graphicsEnabled = true;

    ~PlayerLoopState()
    {
        FreeNodes(defaultLoop);
        FreeNodes(scriptLoops[0]);
        FreeNodes(scriptLoops[1]);
    }
    static void FreeNodes(dynamic_array<PlayerLoopNode>& nodes)
    {
        for (PlayerLoopNode& node : nodes)
            node.Release();
        nodes.clear();
        nodes.shrink_to_fit();
    }
};

PlayerLoopState& State()
{
    static PlayerLoopState s_State;
    return s_State;
}

// The managed types of the phases, as the engine class table numbers them.
const EngineManagedClassIndex kPhaseClasses[kPlayerLoopPhaseCount] = {
#define TOLVO_PLAYER_LOOP_PHASE_CLASS(phase) kEngineClass_##phase,
    TOLVO_PLAYER_LOOP_PHASE_LIST(TOLVO_PLAYER_LOOP_PHASE_CLASS)
#undef TOLVO_PLAYER_LOOP_PHASE_CLASS
};
const EngineManagedClassIndex kEntryClasses[kPlayerLoopEntryCount] = {
#define TOLVO_PLAYER_LOOP_ENTRY_CLASS(phase, entry) kEngineClass_##phase##_##entry,
    TOLVO_PLAYER_LOOP_ENTRY_LIST(TOLVO_PLAYER_LOOP_ENTRY_CLASS)
#undef TOLVO_PLAYER_LOOP_ENTRY_CLASS
};

ManagedClass* EngineClassOrNull(EngineManagedClassIndex index)
{
    const EngineManagedClasses* classes = GetEngineManagedClassesOrNull();
    return classes != nullptr ? classes->GetClass(index) : nullptr;
}

void InvokeDelegate(const PlayerLoopNode& node)
{
    ManagedObject* target = nullptr;
    if (node.m_UpdateDelegate.m_Kind == kManagedGCHandleStrong)
        target = node.m_UpdateDelegate.m_Target;
    else if (node.m_UpdateDelegate.HasTarget())
        target = node.m_UpdateDelegate.GetTarget();
    ManagedException exception = nullptr;
    ManagedInvocation::ManagedInvocationWithObject(target, node.m_DelegateInvokeMethod).InvokeVoid(&exception);
}

bool Refuse(const char* format, int32_t index)
{
    ErrorString(Format(format, index).c_str());
    return false;
}

// Checks everything native code would trust before anything is freed: counts nest inside their parents and the
// array, slots are entry slots of the table, conditions are the engine's own, and nesting is bounded. The walk
// keeps the open ranges on a bounded stack instead of recursing.
bool ValidateScriptPlayerLoop(const PlayerLoopSystemInternal* records, int32_t count)
{
    int64_t openEnds[kMaxPlayerLoopDepth + 1];
    int32_t depth = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        while (depth > 0 && i > openEnds[depth - 1])
            --depth;
        const PlayerLoopSystemInternal& record = records[i];
        const int64_t end = static_cast<int64_t>(i) + record.numSubSystems; // index of the last descendant
        const int64_t limit = depth > 0 ? openEnds[depth - 1] : static_cast<int64_t>(count) - 1;
        if (record.numSubSystems < 0 || end > limit)
            return Refuse(kPlayerLoopCountOutOfRangeFormat, i);
        if (record.updateFunction != 0 &&
            FindPlayerLoopEntrySlot(reinterpret_cast<const void*>(record.updateFunction)) < 0)
            return Refuse(kPlayerLoopBadSlotFormat, i);
        if (record.loopConditionFunction != 0 &&
            record.loopConditionFunction != reinterpret_cast<intptr_t>(&FixedUpdateLoopCondition))
            return Refuse(kPlayerLoopBadConditionFormat, i);
        if (record.numSubSystems > 0)
        {
            if (depth == kMaxPlayerLoopDepth)
                return Refuse(kPlayerLoopTooDeepFormat, i);
            openEnds[depth++] = end;
        }
    }
    return true;
}
} // namespace

void PlayerLoopNode::Release()
{
    m_UpdateDelegate.Release();
    m_Name = CoreString();
}

void PlayerLoopNode::Run(const PlayerLoopNode* node)
{
    for (;;)
    {
        if (node->m_LoopCondition != nullptr && !node->m_LoopCondition())
            return;
        const PlayerLoopNode* child = node + 1;
        uint32_t passed = 0;
        while (passed < node->m_DescendantCount)
        {
            if (child->m_NativeSlot != nullptr)
            {
                if (PlayerLoopFunction function = *child->m_NativeSlot)
                    function();
                ++passed, ++child;
            }
            else if (child->m_DelegateInvokeMethod != nullptr)
            {
                InvokeDelegate(*child);
                ++passed, ++child;
            }
            else
            {
                Run(child);
                passed += 1 + child->m_DescendantCount;
                child += 1 + child->m_DescendantCount;
            }
        }
        if (node->m_LoopCondition == nullptr)
            return;
    }
}

bool FixedUpdateLoopCondition()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr && time->StepFixedTime();
}

void PlayerLoop()
{
    PlayerLoopState& state = State();
    if (state.inFrame)
    {
        ErrorString(kPlayerLoopRecursionMessage);
        return;
    }
    state.inFrame = true;
    state.worldPlayingAtFrameStart = IsWorldPlaying();
    if (state.pending != nullptr)
    {
        // The buffer the flipped index selects held the loop current until now, never the pending one.
        state.scriptIndex ^= 1;
        PlayerLoopState::FreeNodes(state.scriptLoops[state.scriptIndex]);
        state.current = state.pending;
        state.pending = nullptr;
    }
    if (state.defaultLoop.empty())
    {
        // Building makes the default loop current, unless a script loop was just swapped in.
        dynamic_array<PlayerLoopNode>* swapped = state.current;
        BuildDefaultPlayerLoop();
        if (swapped != nullptr)
            state.current = swapped;
    }
    if (state.current != nullptr && !state.current->empty())
        PlayerLoopNode::Run(state.current->data());
    state.inFrame = false;
}

void BuildDefaultPlayerLoop()
{
    PlayerLoopState& state = State();
    for (uint32_t i = kDefaultPlayerLoopNodeCount; i < state.defaultLoop.size(); ++i)
        state.defaultLoop[i].Release();
    state.defaultLoop.resize_initialized(kDefaultPlayerLoopNodeCount);
    FillDefaultPlayerLoop();
    state.current = &state.defaultLoop;
}

void FillDefaultPlayerLoop()
{
    for (int32_t i = 0; i < kPlayerLoopEntryCount; ++i)
        PlayerLoopSystemTypes[i] = EngineClassOrNull(kEntryClasses[i]);

    PlayerLoopNode* node = State().defaultLoop.data();
    node->m_DescendantCount = kDefaultPlayerLoopNodeCount - 1;
    node->m_LoopCondition = nullptr;
    ++node;
    int32_t slot = 0;
    for (int32_t phase = 0; phase < kPlayerLoopPhaseCount; ++phase)
    {
        int32_t entries = 0;
        while (slot + entries < kPlayerLoopEntryCount && kPlayerLoopEntryPhases[slot + entries] == phase)
            ++entries;
        node->m_SystemType = EngineClassOrNull(kPhaseClasses[phase]);
        node->m_DescendantCount = static_cast<uint32_t>(entries);
        node->m_NativeSlot = nullptr;
        node->m_LoopCondition = phase == kPlayerLoopPhase_FixedUpdate ? &FixedUpdateLoopCondition : nullptr;
        ++node;
        for (int32_t e = 0; e < entries; ++e, ++slot, ++node)
        {
            node->m_SystemType = PlayerLoopSystemTypes[slot];
            node->m_DescendantCount = 0;
            node->m_NativeSlot = GetPlayerLoopEntrySlot(slot);
            node->m_LoopCondition = nullptr;
        }
    }
}

dynamic_array<PlayerLoopSystemInternal> GetDefaultPlayerLoopDescription()
{
    PlayerLoopState& state = State();
    if (state.defaultLoop.empty())
        BuildDefaultPlayerLoop();
    else
        FillDefaultPlayerLoop();
    dynamic_array<PlayerLoopSystemInternal> records(kMemDynamicArray);
    records.reserve(state.defaultLoop.size());
    for (const PlayerLoopNode& node : state.defaultLoop)
    {
        PlayerLoopSystemInternal record = {};
        record.type = node.m_SystemType != nullptr ? GetSystemTypeObjectForClass(node.m_SystemType) : nullptr;
        record.updateFunction = reinterpret_cast<intptr_t>(node.m_NativeSlot);
        record.loopConditionFunction = reinterpret_cast<intptr_t>(node.m_LoopCondition);
        record.numSubSystems = static_cast<int32_t>(node.m_DescendantCount);
        records.push_back(record);
    }
    return records;
}

bool SetScriptPlayerLoop(const PlayerLoopSystemInternal* records, int32_t count)
{
    if (count < 0 || (count > 0 && records == nullptr))
        return Refuse(kPlayerLoopCountOutOfRangeFormat, 0);
    if (!ValidateScriptPlayerLoop(records, count))
        return false;

    PlayerLoopState& state = State();
    dynamic_array<PlayerLoopNode>& buffer = state.scriptLoops[state.scriptIndex];
    PlayerLoopState::FreeNodes(buffer);
    for (int32_t i = 0; i < count; ++i)
    {
        const PlayerLoopSystemInternal& record = records[i];
        PlayerLoopNode& node = buffer.emplace_back();
        if (record.type != nullptr)
        {
            if (ManagedClass* klass = GetManagedClassFromSystemType(record.type))
                node.m_Name = CoreString(GetManagedClassName(klass));
        }
        if (record.updateDelegate != nullptr)
        {
            node.m_UpdateDelegate.AcquireStrong(record.updateDelegate);
            node.m_DelegateInvokeMethod =
                ManagedInvocation::ManagedInvocationByName(record.updateDelegate, "Invoke").m_Method;
        }
        node.m_NativeSlot = reinterpret_cast<PlayerLoopFunction*>(record.updateFunction);
        node.m_LoopCondition = reinterpret_cast<PlayerLoopCondition>(record.loopConditionFunction);
        node.m_DescendantCount = static_cast<uint32_t>(record.numSubSystems);
    }
    state.pending = &buffer;
    return true;
}

void ReleaseScriptPlayerLoops()
{
    PlayerLoopState& state = State();
    // A system may ask this from inside a frame: the loop that is running stays until the next frame's swap,
    // which frees it.
    for (dynamic_array<PlayerLoopNode>& buffer : state.scriptLoops)
    {
        if (!(state.inFrame && state.current == &buffer))
            PlayerLoopState::FreeNodes(buffer);
    }
    state.pending = &state.defaultLoop;
}

void ReleaseAllPlayerLoops()
{
    PlayerLoopState& state = State();
    PlayerLoopState::FreeNodes(state.defaultLoop);
    PlayerLoopState::FreeNodes(state.scriptLoops[0]);
    PlayerLoopState::FreeNodes(state.scriptLoops[1]);
    state.current = state.pending = nullptr;
    state.scriptIndex = 0;
}

bool IsWorldPlayingAtFrameStart()
{
    return State().worldPlayingAtFrameStart;
}

bool IsPlayerLoopGraphicsEnabled()
{
    return State().graphicsEnabled;
}

void SetPlayerLoopGraphicsEnabled(bool enabled)
{
    State().graphicsEnabled = enabled;
}

const dynamic_array<PlayerLoopNode>* GetCurrentPlayerLoop()
{
    return State().current;
}

const dynamic_array<PlayerLoopNode>* GetPendingPlayerLoop()
{
    return State().pending;
}
