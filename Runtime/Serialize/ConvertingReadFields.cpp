#include "Runtime/Serialize/ConvertingReadFields.h"

#include "Runtime/Serialize/ConvertingReadSerializer.h"

namespace
{
template <class T>
bool ReadField(ConvertingReadSerializer& reader, T& value, const char* name, const char* typeName)
{
    TypeConverter converter = nullptr;
    const int result = reader.BeginField(name, typeName, &converter, false);
    if (result == ConvertingReadSerializer::kNotStored)
        return true;
    bool read = true;
    if (result == ConvertingReadSerializer::kConvert)
    {
        if (converter != nullptr)
            converter(&value, reader);
    }
    else
    {
        // Stored data is hostile: the bytes are taken only when they all lie inside the object.
        T stored = 0;
        read = reader.ReadBytesAt(reader.GetTopEntry().dataPosition, &stored, sizeof(T));
        if (read)
            value = reader.IsSwapped() ? ByteSwapValue(stored) : stored;
    }
    reader.EndField();
    return read;
}
} // namespace

bool ReadInt32Field(ConvertingReadSerializer& reader, int32_t& value, const char* name, const char* typeName)
{
    return ReadField(reader, value, name, typeName);
}

bool ReadPathIDField(ConvertingReadSerializer& reader, int64_t& value, const char* typeName)
{
    return ReadField(reader, value, "m_PathID", typeName);
}
