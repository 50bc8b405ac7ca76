#include "Runtime/Utilities/GUID.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "Runtime/Strings/StringFormat.h"

namespace
{
const char kHexDigits[] = "0123456789abcdef";
const int kMaxReadFailures = 18;

// Fills buffer from the kernel's random source: getrandom, then /dev/urandom. False when fewer than size
// bytes could be had. Never touches the process-wide rand() state.
bool ReadKernelRandom(uint8_t* buffer, size_t size)
{
    size_t filled = 0;
    int failures = 0;
    while (filled < size && failures < kMaxReadFailures)
    {
        const ssize_t count = getrandom(buffer + filled, size - filled, 0);
        if (count > 0)
        {
            filled += static_cast<size_t>(count);
            failures = 0;
        }
        else if (count < 0 && errno == ENOSYS)
            break;
        else
            ++failures;
    }
    if (filled == size)
        return true;

    const int device = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (device < 0)
        return false;
    failures = 0;
    while (filled < size && failures < kMaxReadFailures)
    {
        const ssize_t count = read(device, buffer + filled, size - filled);
        if (count > 0)
        {
            filled += static_cast<size_t>(count);
            failures = 0;
        }
        else
            ++failures;
    }
    close(device);
    return filled == size;
}

uint64_t SplitMix64(uint64_t& state)
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Last resort when the kernel gives nothing: distinct per call and process, though not unpredictable.
void FillFromClock(uint8_t* buffer, size_t size)
{
    static std::atomic<uint64_t> s_Counter{0};
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t state = static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
    state ^= static_cast<uint64_t>(getpid()) << 32;
    state ^= s_Counter.fetch_add(1, std::memory_order_relaxed) * 0xD1B54A32D192ED03ull;
    for (size_t i = 0; i < size; i += 8)
    {
        const uint64_t value = SplitMix64(state);
        for (size_t b = 0; b < 8 && i + b < size; ++b)
            buffer[i + b] ^= static_cast<uint8_t>(value >> (8 * b));
    }
}

int8_t HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<int8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<int8_t>(c - 'A' + 10);
    return -1;
}
} // namespace

void GUID::Init()
{
    uint8_t bytes[16] = {};
    if (!ReadKernelRandom(bytes, sizeof(bytes)))
        FillFromClock(bytes, sizeof(bytes));
    // RFC 4122 version 4: byte 6 holds 4 in its high nibble, byte 8 the bits 10 at its top.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    for (int w = 0; w < 4; ++w)
    {
        data[w] = static_cast<uint32_t>(bytes[w * 4]) | static_cast<uint32_t>(bytes[w * 4 + 1]) << 8 |
                  static_cast<uint32_t>(bytes[w * 4 + 2]) << 16 | static_cast<uint32_t>(bytes[w * 4 + 3]) << 24;
    }
}

bool GUID::operator<(const GUID& other) const
{
    char a[32];
    char b[32];
    GUIDToString(*this, a);
    GUIDToString(other, b);
    return std::memcmp(a, b, sizeof(a)) < 0;
}

GUID GenerateGUID()
{
    GUID guid;
    guid.Init();
    return guid;
}

void GUIDToString(const GUID& guid, char* out)
{
    for (int w = 0; w < 4; ++w)
    {
        for (int k = 0; k < 8; ++k)
            out[w * 8 + k] = kHexDigits[(guid.data[w] >> (4 * k)) & 0xF];
    }
}

CoreString GUIDToString(const GUID& guid)
{
    char text[32];
    GUIDToString(guid, text);
    return CoreString(text, sizeof(text), kMemString);
}

CoreString GUIDToDashedString(const GUID& guid)
{
    char text[32];
    GUIDToString(guid, text);
    const CoreString a(text, 8, kMemString), b(text + 8, 4, kMemString), c(text + 12, 4, kMemString),
        d(text + 16, 4, kMemString), e(text + 20, 12, kMemString);
    return Format("%s-%s-%s-%s-%s", a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
}

GUID StringToGUID(const char* text, size_t length)
{
    GUID guid;
    if (text == nullptr || length != 32)
        return guid;
    for (int w = 0; w < 4; ++w)
    {
        uint32_t word = 0;
        for (int k = 0; k < 8; ++k)
        {
            const int8_t value = HexValue(static_cast<unsigned char>(text[w * 8 + k]));
            if (value < 0)
                return GUID();
            word |= static_cast<uint32_t>(value) << (4 * k);
        }
        guid.data[w] = word;
    }
    return guid;
}

GUID StringToGUID(const CoreString& text) { return StringToGUID(text.data(), text.size()); }

GUID StringToGUID(const char* text) { return StringToGUID(text, text != nullptr ? std::strlen(text) : 0); }
