// Sorted search arrays over the built-in parameter tables.
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Containers/dynamic_array.h"

namespace
{
const char* const kNoName = "<noninit>";

struct Entry
{
    const char* name;
    int32_t index;
};
typedef dynamic_array<Entry> EntryArray;

struct SearchArrays
{
    EntryArray slots{kMemDynamicArray};
    EntryArray vectors{kMemDynamicArray};
    dynamic_array<uint16_t> vectorArraySizes{kMemDynamicArray};
    EntryArray matrices{kMemDynamicArray};
    dynamic_array<uint16_t> matrixArraySizes{kMemDynamicArray};
    EntryArray textures{kMemDynamicArray};
};

SearchArrays* s_Arrays = nullptr;

bool NameLess(const Entry& a, const Entry& b)
{
    return std::strcmp(a.name, b.name) < 0;
}

void AddTable(EntryArray& entries, const char* const* names, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        entries.push_back(Entry{names[i], i});
}

// Names in index order with array size 1, then the aliases, then the array names with their element counts.
void AddSizedTable(EntryArray& entries, dynamic_array<uint16_t>& sizes, const char* const* names, int32_t count,
                   const BuiltinParamAlias* aliases, int32_t aliasCount, const BuiltinParamArray* arrays,
                   int32_t arrayCount)
{
    AddTable(entries, names, count);
    sizes.resize_initialized(static_cast<size_t>(count));
    std::fill(sizes.begin(), sizes.end(), uint16_t(1));
    for (int32_t i = 0; i < aliasCount; ++i)
        entries.push_back(Entry{aliases[i].name, aliases[i].index});
    for (int32_t i = 0; i < arrayCount; ++i)
    {
        entries.push_back(Entry{arrays[i].name, arrays[i].firstIndex});
        sizes[static_cast<size_t>(arrays[i].firstIndex)] = static_cast<uint16_t>(arrays[i].count);
    }
}

bool Find(const EntryArray* entries, const char* name, int32_t* index)
{
    if (entries == nullptr || name == nullptr)
        return false;
    const Entry key{name, 0};
    const Entry* found = std::lower_bound(entries->begin(), entries->end(), key, &NameLess);
    if (found == entries->end() || std::strcmp(found->name, name) != 0)
        return false;
    if (index != nullptr)
        *index = found->index;
    return true;
}

const char* NameAt(const char* const* names, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? names[index] : kNoName;
}

uint16_t ArraySize(const dynamic_array<uint16_t>* sizes, int32_t index)
{
    if (sizes == nullptr || index < 0 || static_cast<size_t>(index) >= sizes->size())
        return 1;
    return (*sizes)[static_cast<size_t>(index)];
}
} // namespace

void BuiltinShaderParamNames::Create()
{
    if (s_Arrays != nullptr)
        return;
    s_Arrays = TOLVO_NEW(SearchArrays, kMemShader)();
    SearchArrays& a = *s_Arrays;

    AddTable(a.slots, kBuiltinSlotNames, kBuiltinSlotParamCount);

    AddSizedTable(a.vectors, a.vectorArraySizes, kBuiltinVectorNames, kBuiltinVectorParamCount,
                  kBuiltinVectorAliases, kBuiltinVectorAliasCount, kBuiltinVectorArrays, kBuiltinVectorArrayCount);
    AddSizedTable(a.matrices, a.matrixArraySizes, kBuiltinMatrixNames, kBuiltinMatrixParamCount,
                  kBuiltinMatrixAliases, kBuiltinMatrixAliasCount, kBuiltinMatrixArrays, kBuiltinMatrixArrayCount);
    AddTable(a.textures, kBuiltinTextureNames, kBuiltinTextureParamCount);

    for (EntryArray* entries : {&a.slots, &a.vectors, &a.matrices, &a.textures})
        std::sort(entries->begin(), entries->end(), &NameLess);
}

void BuiltinShaderParamNames::Destroy()
{
    TOLVO_DELETE(s_Arrays, kMemShader);
    s_Arrays = nullptr;
}

bool BuiltinShaderParamNames::IsCreated()
{
    return s_Arrays != nullptr;
}

bool FindBuiltinSlotParam(const char* name, int32_t* index)
{
    return Find(s_Arrays != nullptr ? &s_Arrays->slots : nullptr, name, index);
}
bool FindBuiltinVectorParam(const char* name, int32_t* index)
{
    return Find(s_Arrays != nullptr ? &s_Arrays->vectors : nullptr, name, index);
}
bool FindBuiltinMatrixParam(const char* name, int32_t* index)
{
    return Find(s_Arrays != nullptr ? &s_Arrays->matrices : nullptr, name, index);
}
bool FindBuiltinTextureParam(const char* name, int32_t* index)
{
    return Find(s_Arrays != nullptr ? &s_Arrays->textures : nullptr, name, index);
}

uint16_t GetBuiltinVectorArraySize(int32_t index)
{
    return ArraySize(s_Arrays != nullptr ? &s_Arrays->vectorArraySizes : nullptr, index);
}
uint16_t GetBuiltinMatrixArraySize(int32_t index)
{
    return ArraySize(s_Arrays != nullptr ? &s_Arrays->matrixArraySizes : nullptr, index);
}

const char* GetBuiltinSlotName(int32_t index)
{
    return NameAt(kBuiltinSlotNames, kBuiltinSlotParamCount, index);
}
const char* GetBuiltinVectorName(int32_t index)
{
    return NameAt(kBuiltinVectorNames, kBuiltinVectorParamCount, index);
}
const char* GetBuiltinMatrixName(int32_t index)
{
    return NameAt(kBuiltinMatrixNames, kBuiltinMatrixParamCount, index);
}
const char* GetBuiltinTextureName(int32_t index)
{
    return NameAt(kBuiltinTextureNames, kBuiltinTextureParamCount, index);
}

bool IsBuiltinArrayName(const char* name)
{
    if (name == nullptr)
        return false;
    for (const BuiltinParamArray& array : kBuiltinVectorArrays)
        if (std::strcmp(array.name, name) == 0)
            return true;
    for (const BuiltinParamArray& array : kBuiltinMatrixArrays)
        if (std::strcmp(array.name, name) == 0)
            return true;
    return false;
}
