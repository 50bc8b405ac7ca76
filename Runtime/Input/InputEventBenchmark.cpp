// 10,000 events pushed and popped through the GUI event queue against std::deque<InputEvent> doing the same.
#include "Runtime/Input/InputEvent.h"

#include <benchmark/benchmark.h>

#include <deque>

namespace
{
constexpr int kEventCount = 10000;

InputEvent KeyEvent(int i)
{
    InputEvent event(0);
    event.type = InputEvent::kKeyDown;
    event.keyCode = static_cast<uint16_t>(i & 0x1ff);
    return event;
}

void BM_InputEventQueuePushPop(benchmark::State& state)
{
    InputEventQueue queue;
    InputEvent out(0);
    const InputEvent event = KeyEvent(97);
    for (auto _ : state)
    {
        for (int i = 0; i < kEventCount; ++i)
            queue.Push(event);
        while (queue.Pop(out))
            benchmark::DoNotOptimize(out.keyCode);
    }
}
BENCHMARK(BM_InputEventQueuePushPop);

void BM_DequeInputEventPushPop(benchmark::State& state)
{
    std::deque<InputEvent> queue;
    InputEvent out(0);
    const InputEvent event = KeyEvent(97);
    for (auto _ : state)
    {
        for (int i = 0; i < kEventCount; ++i)
            queue.push_back(event);
        while (!queue.empty())
        {
            out = queue.front();
            queue.pop_front();
            benchmark::DoNotOptimize(out.keyCode);
        }
    }
}
BENCHMARK(BM_DequeInputEventPushPop);
} // namespace

BENCHMARK_MAIN();
