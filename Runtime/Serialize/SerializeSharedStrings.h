// A list of shared constant strings as it is stored: a vector of plain strings. Readers replace the list only
// when the stored data has it (the converting reader may find none); the new names live under "String".
#pragma once

#include <cstring>
#include <vector>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Strings/SharedConstString.h"

template <class Serializer>
void TransferSharedStringList(Serializer& serializer, std::vector<SharedConstString>& list, const char* name)
{
    std::vector<CoreString> names;
    if constexpr (Serializer::kIsReadingStatic)
    {
        serializer.Transfer(names, name);
        if (serializer.DidReadLastField())
        {
            list.clear();
            list.resize(names.size());
            for (size_t i = 0; i < names.size(); ++i)
                list[i].AssignText(names[i].c_str(), kMemString);
        }
    }
    else
    {
        names.reserve(list.size());
        for (const SharedConstString& entry : list)
        {
            const char* text = entry.c_str() != nullptr ? entry.c_str() : "";
            names.push_back(CoreString::Borrow(text, std::strlen(text)));
        }
        serializer.Transfer(names, name);
    }
}
