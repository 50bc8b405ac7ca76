// One user-input or GUI event as the platform handlers record it, and the process-wide first-in, first-out
// queue the immediate-mode GUI and the scripts' events drain once per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Math/Vector2.h"

class InputEvent
{
public:
    enum Type : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kContextClick = 15,
        kMouseEnterWindow = 16,
        kMouseLeaveWindow = 17
    };

    enum Modifiers : int32_t
    {
        kShift = 1,
        kControl = 2,
        kAlt = 4,
        kCommand = 8,
        kNumeric = 16,
        kCapsLock = 32,
        kFunctionKey = 64
    };

    explicit InputEvent(int32_t displayIndex = 0);
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Replaces the owned command name with a copy of name (null clears it).
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return commandName; }

    int32_t type = kIgnore;
    Vector2f mousePosition{0.0f, 0.0f};
    Vector2f delta{0.0f, 0.0f};
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0.0f;
    int32_t clickCount = 0;
    uint16_t character = 0;
    uint16_t keyCode = 0;
    int32_t displayIndex = 0;
    bool keyRepeat = false;

private:
    char* commandName = nullptr;
};

class InputEventQueue
{
public:
    // Appends a copy; kIgnore and kMouseEnterWindow carry nothing the GUI acts on and are dropped.
    void Push(const InputEvent& event);
    // False, with out untouched, when empty; otherwise moves the oldest event into out.
    bool Pop(InputEvent& out);
    int32_t Size() const { return static_cast<int32_t>(m_Count); }
    // 0 is the oldest; the index must be below Size().
    InputEvent& At(int32_t index) { return m_Slots[SlotOf(static_cast<size_t>(index))]; }
    // The most recently queued event of that display; null when there is none.
    InputEvent* FindLastForDisplay(int32_t displayIndex);
    // An index outside the queue is ignored.
    void Erase(int32_t index);
    void Clear();

private:
    size_t SlotOf(size_t index) const { return (m_Head + index) % m_Slots.size(); }
    void Grow();

    // A ring of reused records, so a queue that is filled and drained every frame stops allocating once it has
    // held its largest frame.
    std::vector<InputEvent> m_Slots;
    size_t m_Head = 0;
    size_t m_Count = 0;
};

// Null before the runtime's initialise callbacks have run and after its clean-up.
InputEventQueue* GetInputEventQueue();
