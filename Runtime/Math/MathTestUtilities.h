// Test helpers shared by the maths tests: a recording transfer visitor and float-bit helpers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// Records the field names and float values a Transfer visits, or writes them back when reading.
struct RecordingTransfer
{
    struct Field
    {
        std::string name;
        double value;
    };
    std::vector<Field> fields;
    std::vector<std::string> scopes; // names of nested records
    bool reading = false;
    size_t readIndex = 0;

    bool IsReading() const { return reading; }
    bool DidReadLastField() const { return true; }
    void Align() {}

    template <class T>
    void Transfer(T& value, const char* name, uint32_t metaFlags = 0)
    {
        (void)metaFlags;
        if constexpr (std::is_arithmetic_v<T>)
        {
            if (reading)
                value = static_cast<T>(fields[readIndex++].value);
            else
                fields.push_back({name, static_cast<double>(value)});
        }
        else
        {
            scopes.push_back(name);
            value.Transfer(*this);
        }
    }
};

inline uint32_t FloatBits(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof(bits));
    return bits;
}

inline float BitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
