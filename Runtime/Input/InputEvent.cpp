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
    m_Events.push_back(event);
}

bool InputEventQueue::Pop(InputEvent& out)
{
    if (m_Events.empty())
        return false;
    out = m_Events.front();
    m_Events.pop_front();
    return true;
}

InputEvent* InputEventQueue::FindLastForDisplay(int32_t displayIndex)
{
    for (auto it = m_Events.rbegin(); it != m_Events.rend(); ++it)
    {
        if (it->displayIndex == displayIndex)
            return &*it;
    }
    return nullptr;
}

void InputEventQueue::Erase(int32_t index)
{
    if (index < 0 || index >= Size())
        return;
    m_Events.erase(m_Events.begin() + index);
}

InputEventQueue* GetInputEventQueue()
{
    return s_GUIEventManager.Get();
}
