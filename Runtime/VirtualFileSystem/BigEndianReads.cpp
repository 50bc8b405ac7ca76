#include "Runtime/VirtualFileSystem/BigEndianReads.h"

namespace
{
template <class T>
bool ReadBigEndian(FileAccessor& file, T& value)
{
    uint8_t bytes[sizeof(T)];
    uint64_t got = 0;
    if (!file.Read(sizeof(T), bytes, &got) || got != sizeof(T))
        return false;
    T result = 0;
    for (uint8_t byte : bytes)
        result = static_cast<T>((result << 8) | byte);
    value = result;
    return true;
}
} // namespace

bool ReadBigEndianUInt32(FileAccessor& file, uint32_t& value)
{
    return ReadBigEndian(file, value);
}

bool ReadBigEndianUInt64(FileAccessor& file, uint64_t& value)
{
    return ReadBigEndian(file, value);
}
