// Seed inputs for the libFuzzer targets (*Fuzz.cpp), made by the project's own writers. A target that
// includes this header defines WriteFuzzSeeds; run with TOLVO_FUZZ_SEEDS=<folder>, the target writes its
// seeds there (seed-0, seed-1, ...) and exits, so a corpus never holds files from anywhere else.
// Header-only and included by exactly one file of each fuzz program (it defines LLVMFuzzerInitialize).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class FuzzSeedSink
{
public:
    explicit FuzzSeedSink(const char* folder) : m_Folder(folder) {}

    void Add(const void* data, size_t size)
    {
        const std::string path = m_Folder + "/seed-" + std::to_string(m_Count++);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
        {
            m_Failed = true;
            return;
        }
        if (size != 0 && std::fwrite(data, 1, size, file) != size)
            m_Failed = true;
        if (std::fclose(file) != 0)
            m_Failed = true;
    }
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    // A seed that starts with the target's selector bytes.
    void Add(std::string_view prefix, const void* data, size_t size)
    {
        std::string bytes(prefix);
        bytes.append(static_cast<const char*>(data), size);
        Add(bytes.data(), bytes.size());
    }

    int GetCount() const { return m_Count; }
    bool Failed() const { return m_Failed; }

private:
    std::string m_Folder;
    int m_Count = 0;
    bool m_Failed = false;
};

// Defined by the target: adds its seeds.
void WriteFuzzSeeds(FuzzSeedSink& seeds);

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc, (void)argv;
    const char* folder = std::getenv("TOLVO_FUZZ_SEEDS");
    if (folder == nullptr || folder[0] == '\0')
        return 0;
    FuzzSeedSink seeds(folder);
    WriteFuzzSeeds(seeds);
    std::printf("%d seeds written to %s\n", seeds.GetCount(), folder);
    std::exit(seeds.Failed() || seeds.GetCount() == 0 ? 1 : 0);
}
