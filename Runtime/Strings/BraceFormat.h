// The brace-placeholder formatter: literal text with {index[,alignment][:specification]} or {name...}
// placeholders filled from a list of typed arguments; doubled braces stand for single braces.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/ValueFormat.h"

// count arguments; bit i of namedMask marks argument i as named (only arguments 0 to 31 can be); one format
// function per argument.
struct FormatArgDescriptor
{
    int32_t count;
    uint32_t namedMask;
    const FormatArgFunc* functions;
};

// The descriptor and one slot per argument.
struct FormatArgList
{
    const FormatArgDescriptor* descriptor;
    const FormatArgSlot* slots;
};

// A named argument's slot holds the address of this object; its function reads the value through it.
struct FormatNamedArgument
{
    FormatArgSlot slot;
    FormatArgFunc function;
    const char* name;
};
void FormatNamedArg(CoreString& out, const CoreStringView& spec, const void* slot);

// A new string (label TempAlloc) holding the formatted text.
CoreString FormatBraces(const CoreStringView& format, const FormatArgList& args);
// Appends the formatted text to out. Unresolved placeholders and unmatched braces are copied; nothing is
// reported.
void FormatBracesTo(CoreString& out, const CoreStringView& format, const FormatArgList& args);

// Building argument lists: MakeFormatArgs (42, FormatArgNamed ("count", n), text). Values of more than 4
// bytes are referred to by address, so the arguments must outlive the list (one full expression suffices).
template <class T>
struct FormatNamedValue
{
    const char* name;
    const T& value;
};
template <class T>
FormatNamedValue<T> FormatArgNamed(const char* name, const T& value)
{
    return FormatNamedValue<T>{name, value};
}

template <size_t N>
class FormatArgStore
{
public:
    template <class... Args>
    explicit FormatArgStore(const Args&... args) : m_Descriptor{static_cast<int32_t>(N), 0, m_Functions}
    {
        size_t index = 0;
        (Add(index++, args), ...);
    }
    FormatArgStore(const FormatArgStore&) = delete;
    FormatArgStore& operator=(const FormatArgStore&) = delete;

    operator FormatArgList() const { return FormatArgList{&m_Descriptor, m_Slots}; }

private:
    static constexpr size_t kCapacity = N == 0 ? 1 : N;

    template <class T>
    void Add(size_t index, const T& value)
    {
        m_Functions[index] = FormatArgTraits<T>::kFunction;
        m_Slots[index] = FormatArgTraits<T>::MakeSlot(value);
    }
    template <class T>
    void Add(size_t index, const FormatNamedValue<T>& named)
    {
        m_Named[index] = FormatNamedArgument{FormatArgTraits<T>::MakeSlot(named.value), FormatArgTraits<T>::kFunction,
                                             named.name};
        m_Functions[index] = &FormatNamedArg;
        m_Slots[index] = reinterpret_cast<FormatArgSlot>(&m_Named[index]);
        if (index < 32)
            m_Descriptor.namedMask |= 1u << index;
    }

    FormatArgFunc m_Functions[kCapacity] = {};
    FormatArgSlot m_Slots[kCapacity] = {};
    FormatNamedArgument m_Named[kCapacity] = {};
    FormatArgDescriptor m_Descriptor;
};

template <class... Args>
FormatArgStore<sizeof...(Args)> MakeFormatArgs(const Args&... args)
{
    return FormatArgStore<sizeof...(Args)>(args...);
}
