#include "Runtime/Input/InputEvent.h"

#include <cstring>

#include "Runtime/Startup/StaticHolder.h"

namespace
{
char* DuplicateCommandName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}

constinit StaticHolder<InputEventQueue> s_GUIEventManager(kMemInput, 16, "GUIEventManager");
StaticHolderRegistration<InputEventQueue> s_GUIEventManagerRegistration(s_GUIEventManager);
} // namespace

InputEvent::InputEvent(int32_t display) : displayIndex(display) {}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keyCode(other.keyCode), displayIndex(other.displayIndex),
      keyRepeat(other.keyRepeat), commandName(DuplicateCommandName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    // Duplicate before freeing so that a name shared with the source can never be read after it is freed.
    char* name = DuplicateCommandName(other.commandName);
    delete[] commandName;
    commandName = name;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    keyRepeat = other.keyRepeat;
    return *this;
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

void InputEvent::SetCommandName(const char* name)
{
    char* copy = DuplicateCommandName(name);
    delete[] commandName;
    commandName = copy;
}

void InputEventQueue::Push(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore || event.type == InputEvent::kMouseEnterWindow)
        return;
    if (m_Count == m_Slots.size())
        Grow();
    m_Slots[SlotOf(m_Count)] = event;
    ++m_Count;
}

bool InputEventQueue::Pop(InputEvent& out)
{
    if (m_Count == 0)
        return false;
    InputEvent& front = m_Slots[m_Head];
    out = front;
    front.SetCommandName(nullptr);
    m_Head = (m_Head + 1) % m_Slots.size();
    --m_Count;
    return true;
}

InputEvent* InputEventQueue::FindLastForDisplay(int32_t displayIndex)
{
    for (size_t i = m_Count; i > 0; --i)
    {
        InputEvent& event = m_Slots[SlotOf(i - 1)];
        if (event.displayIndex == displayIndex)
            return &event;
    }
    return nullptr;
}

void InputEventQueue::Erase(int32_t index)
{
    if (index < 0 || index >= Size())
        return;
    for (size_t i = static_cast<size_t>(index); i + 1 < m_Count; ++i)
        m_Slots[SlotOf(i)] = m_Slots[SlotOf(i + 1)];
    m_Slots[SlotOf(m_Count - 1)].SetCommandName(nullptr);
    --m_Count;
}

void InputEventQueue::Clear()
{
    for (size_t i = 0; i < m_Count; ++i)
        m_Slots[SlotOf(i)].SetCommandName(nullptr);
    m_Head = 0;
    m_Count = 0;
}

void InputEventQueue::Grow()
{
    std::vector<InputEvent> slots(m_Slots.empty() ? 16 : m_Slots.size() * 2);
    for (size_t i = 0; i < m_Count; ++i)
        slots[i] = m_Slots[SlotOf(i)];
    m_Slots.swap(slots);
    m_Head = 0;
}

InputEventQueue* GetInputEventQueue()
{
    return s_GUIEventManager.Get();
}
