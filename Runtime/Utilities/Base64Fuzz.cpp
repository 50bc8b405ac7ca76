// libFuzzer target for Base64 decoding of text payloads (and encoding back). Input: byte 0 sets the output
// capacity as a fraction of the text's length; the rest is the text. Decoding never writes past the capacity,
// and decoding what the encoder wrote gives the bytes back. CI: -runs=620000
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Utilities/Base64.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // Texts made by the encoder itself, with and without line breaks.
    static const uint8_t kBytes[] = {0x00, 0xFF, 0x10, 0x83, 'T', 'o', 'l', 'v', 'o', 0x7F, 0x80, 0x01, 0x02};
    for (uint32_t length = 0; length <= sizeof(kBytes); length += 4)
    {
        CoreString text;
        EncodeBase64(kBytes, length, text, length > 6 ? 8 : 0, CoreString("\n"));
        seeds.Add(std::string_view("\xFF", 1), text.c_str(), text.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const uint32_t length = static_cast<uint32_t>(size - 1);
    const uint32_t capacity = static_cast<uint32_t>(uint64_t(length) * data[0] / 255u);
    // Exactly capacity bytes, so ASan sees a write past it.
    std::vector<uint8_t> out(capacity);
    const uint32_t written = DecodeBase64(text, static_cast<int>(length), out.data(), capacity);
    if (written > capacity)
        __builtin_trap();

    CoreString encoded;
    EncodeBase64(data + 1, length, encoded, data[0] % 80, CoreString("\r\n"));
    std::vector<uint8_t> back(length);
    if (DecodeBase64(encoded, back.data(), length) != length ||
        (length != 0 && std::memcmp(back.data(), data + 1, length) != 0))
        __builtin_trap();
    return 0;
}
