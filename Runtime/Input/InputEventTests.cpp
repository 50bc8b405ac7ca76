#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Input/InputEvent.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
InputEvent MakeEvent(int32_t type, int32_t display = 0, uint16_t keyCode = 0)
{
    InputEvent event(display);
    event.type = type;
    event.keyCode = keyCode;
    return event;
}

TEST(InputEvent, ConstructorLeavesAnEmptyIgnoreRecordForTheDisplay)
{
    const InputEvent event(3);
    EXPECT_EQ(InputEvent::kIgnore, event.type);
    EXPECT_EQ(3, event.displayIndex);
    EXPECT_EQ(0.0f, event.mousePosition.x);
    EXPECT_EQ(0.0f, event.delta.y);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(0, event.modifiers);
    EXPECT_EQ(0, event.clickCount);
    EXPECT_EQ(0, event.character);
    EXPECT_EQ(0, event.keyCode);
    EXPECT_FALSE(event.keyRepeat);
    EXPECT_EQ(nullptr, event.GetCommandName());
}

TEST(InputEvent, CopiesAndAssignmentsOwnSeparateCommandNames)
{
    auto source = std::make_unique<InputEvent>(1);
    source->type = InputEvent::kExecuteCommand;
    source->SetCommandName("Copy");

    InputEvent copy(*source);
    InputEvent assigned(0);
    assigned.SetCommandName("Paste");
    assigned = *source;
    ASSERT_NE(source->GetCommandName(), copy.GetCommandName());
    ASSERT_NE(source->GetCommandName(), assigned.GetCommandName());
    source.reset();
    EXPECT_STREQ("Copy", copy.GetCommandName());
    EXPECT_STREQ("Copy", assigned.GetCommandName());
    EXPECT_EQ(1, assigned.displayIndex);

    // An assignment from a record without a name frees the target's.
    assigned = InputEvent(0);
    EXPECT_EQ(nullptr, assigned.GetCommandName());
}

TEST(InputEvent, SelfAssignmentKeepsTheCommandName)
{
    InputEvent event(0);
    event.SetCommandName("SelectAll");
    InputEvent& alias = event;
    event = alias;
    EXPECT_STREQ("SelectAll", event.GetCommandName());
}

TEST(InputEventQueue, DropsIgnoreAndMouseEnterButKeepsEveryOtherType)
{
    InputEventQueue queue;
    for (int32_t type = InputEvent::kMouseDown; type <= InputEvent::kMouseLeaveWindow; ++type)
        queue.Push(MakeEvent(type));
    ASSERT_EQ(16, queue.Size());
    int32_t expected = InputEvent::kMouseDown;
    for (int32_t i = 0; i < queue.Size(); ++i, ++expected)
    {
        if (expected == InputEvent::kIgnore || expected == InputEvent::kMouseEnterWindow)
            ++expected;
        EXPECT_EQ(expected, queue.At(i).type);
    }
    EXPECT_EQ(InputEvent::kMouseLeaveWindow, queue.At(15).type);
}

TEST(InputEventQueue, PopReturnsEventsInArrivalOrderAndLeavesOutAloneWhenEmpty)
{
    InputEventQueue queue;
    InputEvent pushed = MakeEvent(InputEvent::kValidateCommand);
    pushed.SetCommandName("Delete");
    queue.Push(pushed);
    for (uint16_t key = 1; key <= 5000; ++key)
        queue.Push(MakeEvent(InputEvent::kKeyDown, 0, key));
    pushed.SetCommandName(nullptr);
    ASSERT_EQ(5001, queue.Size());

    InputEvent out(0);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(InputEvent::kValidateCommand, out.type);
    EXPECT_STREQ("Delete", out.GetCommandName());
    for (uint16_t key = 1; key <= 5000; ++key)
    {
        ASSERT_TRUE(queue.Pop(out));
        ASSERT_EQ(key, out.keyCode);
    }
    EXPECT_EQ(nullptr, out.GetCommandName());

    out.keyCode = 77;
    EXPECT_FALSE(queue.Pop(out));
    EXPECT_EQ(77, out.keyCode);
    EXPECT_EQ(0, queue.Size());
}

TEST(InputEventQueue, FindLastForDisplaySearchesFromTheBack)
{
    InputEventQueue queue;
    EXPECT_EQ(nullptr, queue.FindLastForDisplay(0));
    queue.Push(MakeEvent(InputEvent::kKeyDown, 0, 1));
    queue.Push(MakeEvent(InputEvent::kKeyDown, 1, 2));
    queue.Push(MakeEvent(InputEvent::kKeyDown, 0, 3));
    ASSERT_NE(nullptr, queue.FindLastForDisplay(0));
    EXPECT_EQ(&queue.At(2), queue.FindLastForDisplay(0));
    EXPECT_EQ(&queue.At(1), queue.FindLastForDisplay(1));
    EXPECT_EQ(nullptr, queue.FindLastForDisplay(2));
}

TEST(InputEventQueue, EraseKeepsTheOrderOfTheRest)
{
    struct Case
    {
        int32_t index;
        uint16_t remaining[3];
    };
    const Case cases[] = {{0, {2, 3, 4}}, {3, {1, 2, 3}}, {1, {1, 3, 4}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        InputEventQueue queue;
        for (uint16_t key = 1; key <= 4; ++key)
            queue.Push(MakeEvent(InputEvent::kKeyUp, 0, key));
        queue.Erase(c.index);
        ASSERT_EQ(3, queue.Size());
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(c.remaining[i], queue.At(i).keyCode);
    }

    InputEventQueue queue;
    queue.Push(MakeEvent(InputEvent::kKeyUp));
    queue.Erase(-1);
    queue.Erase(1);
    EXPECT_EQ(1, queue.Size());
}

TEST(InputEventQueue, KeepsOrderWhenDrainingAndRefillingWrapsAndGrowsTheStorage)
{
    InputEventQueue queue;
    InputEvent out(0);
    uint16_t nextIn = 1;
    uint16_t nextOut = 1;
    // Uneven fills and drains wrap the oldest event past the end of the storage before it grows.
    const int32_t rounds[][2] = {{10, 6}, {12, 3}, {30, 25}, {3, 21}};
    for (const auto& round : rounds)
    {
        for (int32_t i = 0; i < round[0]; ++i, ++nextIn)
        {
            InputEvent event = MakeEvent(InputEvent::kKeyDown, nextIn % 2, nextIn);
            event.SetCommandName(nextIn % 3 == 0 ? "Cmd" : nullptr);
            queue.Push(event);
        }
        ASSERT_EQ(nextIn - nextOut, queue.Size());
        for (int32_t i = 0; i < queue.Size(); ++i)
            ASSERT_EQ(nextOut + i, queue.At(i).keyCode);
        const uint16_t last = static_cast<uint16_t>(nextIn - 1);
        ASSERT_EQ(last, queue.FindLastForDisplay(last % 2)->keyCode);
        for (int32_t i = 0; i < round[1]; ++i, ++nextOut)
        {
            ASSERT_TRUE(queue.Pop(out));
            ASSERT_EQ(nextOut, out.keyCode);
            EXPECT_EQ(nextOut % 3 == 0, out.GetCommandName() != nullptr);
        }
    }
    EXPECT_EQ(0, queue.Size());
    EXPECT_FALSE(queue.Pop(out));
}

TEST(InputEventQueue, ClearEmptiesTheQueueAndIsHarmlessWhenEmpty)
{
    InputEventQueue queue;
    queue.Clear();
    EXPECT_EQ(0, queue.Size());
    InputEvent named = MakeEvent(InputEvent::kExecuteCommand);
    named.SetCommandName("Cut");
    queue.Push(named);
    queue.Push(MakeEvent(InputEvent::kRepaint));
    queue.Clear();
    EXPECT_EQ(0, queue.Size());
    EXPECT_EQ(nullptr, queue.FindLastForDisplay(0));
}

TEST(InputEventQueue, TheProcessWideQueueExistsOnceTheRuntimeIsInitialised)
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InputEventQueue* queue = GetInputEventQueue();
    ASSERT_NE(nullptr, queue);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(queue) % 16);
    queue->Push(MakeEvent(InputEvent::kMouseDown));
    EXPECT_EQ(queue, GetInputEventQueue());
    EXPECT_EQ(1, queue->Size());
    queue->Clear();
}
} // namespace
