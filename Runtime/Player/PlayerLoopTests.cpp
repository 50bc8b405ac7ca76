// Tests of the player loop: the default loop's shape, a frame walking it with fixed steps from the real time
// manager, script loops (pending, swap, free, two sets in one frame, a set during a frame, nesting), the
// recursion guard and every refusal of a script loop.
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Player/PlayerLoopTestSupport.h"

namespace
{
// A frame in which no fixed step is due runs every entry but the 14 of FixedUpdate.
const size_t kEntriesWithoutFixedStep = 101;

intptr_t SlotAddress(int slot)
{
    return reinterpret_cast<intptr_t>(GetPlayerLoopEntrySlot(slot));
}
PlayerLoopSystemInternal Record(int slot, int32_t count = 0, bool fixedCondition = false)
{
    PlayerLoopSystemInternal record = {};
    record.updateFunction = slot >= 0 ? SlotAddress(slot) : 0;
    record.loopConditionFunction = fixedCondition ? reinterpret_cast<intptr_t>(&FixedUpdateLoopCondition) : 0;
    record.numSubSystems = count;
    return record;
}
} // namespace

TEST_F(PlayerLoopTest, DefaultLoopShape)
{
    EXPECT_EQ(GetCurrentPlayerLoop(), nullptr);
    const dynamic_array<PlayerLoopSystemInternal> records = GetDefaultPlayerLoopDescription();
    ASSERT_EQ(records.size(), 123u);
    EXPECT_EQ(records[0].numSubSystems, 122);
    EXPECT_EQ(records[0].updateFunction, 0);
    struct Phase
    {
        int node;
        int32_t entries;
        bool condition;
    };
    const Phase phases[] = {{1, 5, false},  {7, 33, false}, {41, 14, true}, {56, 9, false},
                            {66, 3, false}, {70, 12, false}, {83, 39, false}};
    int slot = 0;
    for (const Phase& phase : phases)
    {
        const PlayerLoopSystemInternal& header = records[static_cast<uint32_t>(phase.node)];
        EXPECT_EQ(header.numSubSystems, phase.entries) << phase.node;
        EXPECT_EQ(header.updateFunction, 0);
        EXPECT_EQ(header.loopConditionFunction,
                  phase.condition ? reinterpret_cast<intptr_t>(&FixedUpdateLoopCondition) : 0);
        for (int e = 0; e < phase.entries; ++e, ++slot)
        {
            const PlayerLoopSystemInternal& entry = records[static_cast<uint32_t>(phase.node + 1 + e)];
            EXPECT_EQ(entry.updateFunction, SlotAddress(slot));
            EXPECT_EQ(entry.numSubSystems, 0);
            EXPECT_EQ(entry.loopConditionFunction, 0);
        }
    }
    EXPECT_EQ(slot, 115);

    struct Name
    {
        int slot;
        const char* name;
    };
    const Name names[] = {{0, "Initialization/PlayerUpdateTime"},     {7, "EarlyUpdate/GpuTimestamp"},
                          {11, "EarlyUpdate/ExecuteMainThreadJobs"},  {38, "FixedUpdate/ClearLines"},
                          {61, "Update/ScriptRunBehaviourUpdate"},    {80, "PostLateUpdate/UpdateRectTransform"},
                          {97, "PostLateUpdate/FinishFrameRendering"}, {114, "PostLateUpdate/ProfilerEndFrame"}};
    for (const Name& name : names)
        EXPECT_STREQ(kPlayerLoopEntryNames[name.slot], name.name);
    EXPECT_EQ(GetPlayerLoopEntrySlot(kPlayerLoopSlot_PostLateUpdate_UpdateRectTransform),
              &GetPlayerLoopCallbacks().PostLateUpdate_UpdateRectTransform);
    EXPECT_EQ(FindPlayerLoopEntrySlot(&GetPlayerLoopCallbacks().UnusedEntry115), 115);
    EXPECT_EQ(FindPlayerLoopEntrySlot(&GetPlayerLoopCallbacks().RenderCanvasesForDisplay), -1);
    EXPECT_EQ(FindPlayerLoopEntrySlot(reinterpret_cast<const char*>(GetPlayerLoopEntrySlot(3)) + 1), -1);
}

TEST_F(PlayerLoopTest, FrameWalksEveryEntryAndRepeatsFixedUpdateWhileStepsAreDue)
{
    FillAllSlots();
    // The loop's first entry advances the real time manager, as the core's time entry does.
    GetPlayerLoopCallbacks().Initialization_PlayerUpdateTime = [] {
        RecordPlayerLoopSlot<0>();
        GetTimeManager()->Update();
    };
    auto fixedPasses = [](const std::vector<std::string>& log) {
        return std::count(log.begin(), log.end(), std::string("FixedUpdate/ClearLines"));
    };
    // First frame: time stands still, the first fixed step runs once at fixed time 0.
    std::vector<std::string> log = RunFrame();
    ASSERT_EQ(log.size(), 115u);
    for (int slot = 0; slot < 115; ++slot)
        EXPECT_EQ(log[static_cast<size_t>(slot)], kPlayerLoopEntryNames[slot]);
    // Second frame: nominal step, one fixed pass; third frame 0.065 s: three fixed passes in a row, in order.
    PlayerLoopTestClock() += 0.01;
    EXPECT_EQ(fixedPasses(RunFrame()), 1);
    PlayerLoopTestClock() += 0.065;
    log = RunFrame();
    EXPECT_EQ(fixedPasses(log), 3);
    const auto first = std::find(log.begin(), log.end(), std::string("FixedUpdate/ClearLines"));
    for (int pass = 0; pass < 3; ++pass)
        for (int e = 0; e < 14; ++e)
            EXPECT_EQ(*(first + pass * 14 + e), kPlayerLoopEntryNames[38 + e]);
    EXPECT_EQ(*(first + 42), "PreUpdate/PhysicsUpdate");
    // No step due: no FixedUpdate entry runs.
    PlayerLoopTestClock() += 0.001;
    EXPECT_EQ(fixedPasses(RunFrame()), 0);
    EXPECT_TRUE(IsWorldPlayingAtFrameStart());
}

TEST_F(PlayerLoopTest, ScriptLoopsBecomeCurrentAtTheNextFrame)
{
    FillAllSlots();
    RunFrame();
    const dynamic_array<PlayerLoopNode>* defaultLoop = GetCurrentPlayerLoop();

    // Set twice during a frame (from inside a system): only the second takes effect, from the next frame.
    static int s_Sets = 0;
    s_Sets = 0;
    GetPlayerLoopCallbacks().Update_DirectorUpdate = [] {
        RecordPlayerLoopSlot<kPlayerLoopSlot_Update_DirectorUpdate>();
        if (s_Sets++ > 0)
            return;
        const PlayerLoopSystemInternal first[] = {Record(-1, 1), Record(kPlayerLoopSlot_PreUpdate_AIUpdate)};
        EXPECT_TRUE(SetScriptPlayerLoop(first, 2));
        const PlayerLoopSystemInternal second[] = {Record(-1, 2), Record(kPlayerLoopSlot_Update_DirectorUpdate),
                                                   Record(kPlayerLoopSlot_PreUpdate_WindUpdate)};
        EXPECT_TRUE(SetScriptPlayerLoop(second, 3));
    };
    EXPECT_EQ(RunFrame().size(), kEntriesWithoutFixedStep);
    EXPECT_EQ(GetCurrentPlayerLoop(), defaultLoop);
    ASSERT_NE(GetPendingPlayerLoop(), nullptr);
    EXPECT_EQ(RunFrame(), (std::vector<std::string>{"Update/DirectorUpdate", "PreUpdate/WindUpdate"}));
    EXPECT_EQ(GetPendingPlayerLoop(), nullptr);
    const dynamic_array<PlayerLoopNode>* scriptLoop = GetCurrentPlayerLoop();

    // A further loop swaps buffers; the one that was running is freed at the swap, never the pending one.
    const PlayerLoopSystemInternal third[] = {Record(-1, 1), Record(kPlayerLoopSlot_PreUpdate_AIUpdate)};
    EXPECT_TRUE(SetScriptPlayerLoop(third, 2));
    EXPECT_EQ(scriptLoop->size(), 3u); // still intact while current
    EXPECT_EQ(RunFrame(), std::vector<std::string>{"PreUpdate/AIUpdate"});
    EXPECT_NE(GetCurrentPlayerLoop(), scriptLoop);
    EXPECT_TRUE(scriptLoop->empty());

    // Releasing the script loops, even from inside the running one, brings the default arrangement back at
    // the next frame; the running loop is freed at that swap.
    GetPlayerLoopCallbacks().PreUpdate_AIUpdate = [] {
        RecordPlayerLoopSlot<kPlayerLoopSlot_PreUpdate_AIUpdate>();
        ReleaseScriptPlayerLoops();
    };
    EXPECT_EQ(RunFrame(), std::vector<std::string>{"PreUpdate/AIUpdate"});
    GetPlayerLoopCallbacks().PreUpdate_AIUpdate = &RecordPlayerLoopSlot<kPlayerLoopSlot_PreUpdate_AIUpdate>;
    EXPECT_EQ(RunFrame().size(), kEntriesWithoutFixedStep);
    EXPECT_EQ(GetCurrentPlayerLoop(), defaultLoop);
}

TEST_F(PlayerLoopTest, NestedListsEmptyNodesAndTheirOwnConditions)
{
    FillAllSlots();
    GetPlayerLoopCallbacks().Initialization_PlayerUpdateTime = [] { GetTimeManager()->Update(); };
    // root: time entry, an empty node, a nested list repeated by the fixed condition, then WindUpdate.
    const PlayerLoopSystemInternal records[] = {
        Record(-1, 6),
        Record(kPlayerLoopSlot_Initialization_PlayerUpdateTime),
        Record(-1, 0),
        Record(-1, 2, true),
        Record(kPlayerLoopSlot_FixedUpdate_ClearLines),
        Record(-1, 0),
        Record(kPlayerLoopSlot_PreUpdate_WindUpdate),
    };
    ASSERT_TRUE(SetScriptPlayerLoop(records, 7));
    RunFrame(); // first frame: one fixed step
    PlayerLoopTestClock() += 0.01;
    RunFrame(); // nominal step: one
    PlayerLoopTestClock() += 0.041;
    EXPECT_EQ(RunFrame(), (std::vector<std::string>{"FixedUpdate/ClearLines", "FixedUpdate/ClearLines",
                                                    "PreUpdate/WindUpdate"}));
}

TEST_F(PlayerLoopTest, RecursiveFrameIsRefusedWithTheMessage)
{
    FillAllSlots();
    GetPlayerLoopCallbacks().Update_ScriptRunBehaviourUpdate = [] {
        RecordPlayerLoopSlot<kPlayerLoopSlot_Update_ScriptRunBehaviourUpdate>();
        PlayerLoop();
    };
    LogTestCapture capture;
    EXPECT_EQ(RunFrame().size(), 115u); // no nested frame ran
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message,
              "An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
              "Please contact Customer Support with a sample project so that we can reproduce the problem and "
              "troubleshoot it.");
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
    EXPECT_EQ(RunFrame().size(), kEntriesWithoutFixedStep); // the guard was cleared
}

TEST_F(PlayerLoopTest, HostileScriptLoopsAreRefusedBeforeAnythingIsFreed)
{
    FillAllSlots();
    const PlayerLoopSystemInternal good[] = {Record(-1, 1), Record(kPlayerLoopSlot_PreUpdate_AIUpdate)};
    ASSERT_TRUE(SetScriptPlayerLoop(good, 2));
    RunFrame();
    const PlayerLoopSystemInternal pending[] = {Record(-1, 1), Record(kPlayerLoopSlot_PreUpdate_WindUpdate)};
    ASSERT_TRUE(SetScriptPlayerLoop(pending, 2));
    const dynamic_array<PlayerLoopNode>* current = GetCurrentPlayerLoop();
    const dynamic_array<PlayerLoopNode>* pendingLoop = GetPendingPlayerLoop();

    auto withSlot = [](intptr_t address) {
        PlayerLoopSystemInternal record = {};
        record.updateFunction = address;
        return record;
    };
    auto withCondition = [](intptr_t address) {
        PlayerLoopSystemInternal record = {};
        record.loopConditionFunction = address;
        return record;
    };
    struct Case
    {
        const char* name;
        std::vector<PlayerLoopSystemInternal> records;
        const char* format;
    };
    std::vector<Case> cases = {
        {"count past the array end", {Record(-1, 5), Record(0)}, kPlayerLoopCountOutOfRangeFormat},
        {"child count past its parent", {Record(-1, 2), Record(-1, 0), Record(-1, 1), Record(0)},
         kPlayerLoopCountOutOfRangeFormat},
        {"negative count", {Record(-1, -1)}, kPlayerLoopCountOutOfRangeFormat},
        {"slot outside the table", {Record(-1, 1), withSlot(reinterpret_cast<intptr_t>(&PlayerLoopTestClock()))},
         kPlayerLoopBadSlotFormat},
        {"slot inside a slot", {Record(-1, 1), withSlot(SlotAddress(3) + 4)}, kPlayerLoopBadSlotFormat},
        {"hook slot", {Record(-1, 1), withSlot(reinterpret_cast<intptr_t>(&GetPlayerLoopCallbacks().XRFrameComplete))},
         kPlayerLoopBadSlotFormat},
        {"foreign condition", {Record(-1, 1), withCondition(reinterpret_cast<intptr_t>(&IsWorldPlayingAtFrameStart))},
         kPlayerLoopBadConditionFormat},
    };
    std::vector<PlayerLoopSystemInternal> deep;
    for (int level = 0; level <= kMaxPlayerLoopDepth + 1; ++level) // 65 nested lists around a leaf
        deep.push_back(Record(-1, kMaxPlayerLoopDepth + 1 - level));
    cases.push_back({"nesting deeper than 64", deep, kPlayerLoopTooDeepFormat});

    for (const Case& c : cases)
    {
        LogTestCapture capture;
        EXPECT_FALSE(SetScriptPlayerLoop(c.records.data(), static_cast<int32_t>(c.records.size()))) << c.name;
        ASSERT_EQ(capture.Entries().size(), 1u) << c.name;
        EXPECT_EQ(capture.Entries()[0].type, kLogTypeError);
        EXPECT_EQ(capture.Entries()[0].message.find(std::string(c.format).substr(0, 30)), 0u) << c.name;
        EXPECT_EQ(GetCurrentPlayerLoop(), current) << c.name;
        EXPECT_EQ(GetPendingPlayerLoop(), pendingLoop) << c.name;
    }
    {
        LogTestCapture capture;
        SetScriptPlayerLoop(cases[0].records.data(), 2);
        EXPECT_EQ(capture.Entries()[0].message,
                  "The player loop was not set: system 0 has a sub-system count that reaches past its parent or the "
                  "array.");
    }
    // 64 levels are accepted; the loops set before are intact.
    deep.erase(deep.begin());
    for (size_t i = 0; i < deep.size(); ++i)
        deep[i].numSubSystems = static_cast<int32_t>(deep.size() - 1 - i);
    EXPECT_EQ(pendingLoop->size(), 2u);
    EXPECT_EQ(RunFrame(), std::vector<std::string>{"PreUpdate/WindUpdate"});
    EXPECT_TRUE(SetScriptPlayerLoop(deep.data(), static_cast<int32_t>(deep.size())));
}
