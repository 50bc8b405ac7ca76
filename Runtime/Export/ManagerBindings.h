// Reads and writes of the singleton managers the bindings reach (the time and input managers): before the
// managers are loaded there is none, and reads answer the neutral value while setters do nothing.
#pragma once

template <class Result, class Manager, class Read>
Result ReadManager(const Manager* manager, Read read)
{
    return manager != nullptr ? static_cast<Result>(read(*manager)) : Result();
}

template <class Manager, class Write>
void WriteManager(Manager* manager, Write write)
{
    if (manager != nullptr)
        write(*manager);
}
