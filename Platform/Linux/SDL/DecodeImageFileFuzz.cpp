// Fuzz target: DecodeImageFile on arbitrary bytes (window icons come from the data folder).
// CI: -runs=200000
#include "Platform/Linux/SDL/DecodeImageFile.h"

#include "Runtime/Utilities/FuzzSeedSupport.h"

#include <png.h>

#include <cstdlib>
#include <vector>

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // Small RGBA and RGB images written by libpng itself.
    for (const bool alpha : {true, false})
    {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 9;
        image.height = 3;
        image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
        std::vector<uint8_t> pixels(9 * 3 * 4, 0x40);
        std::vector<uint8_t> bytes(4096);
        png_alloc_size_t size = bytes.size();
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) != 0)
            seeds.Add(bytes.data(), size);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr)
        return 0;
    uint8_t* pixels = nullptr;
    uint8_t* mask = nullptr;
    int width = 0, height = 0, stride = 0;
    DecodeImageFile(file, &pixels, &mask, &width, &height, &stride, size % 2 == 0);
    if (pixels != nullptr)
    {
        // Touch the last byte of each block: the sizes must match what was allocated.
        volatile uint8_t last = pixels[size_t(stride) * height - 1];
        last = mask[((size_t(width) + 7) / 8) * height - 1];
        (void)last;
    }
    std::free(pixels);
    std::free(mask);
    std::fclose(file);
    return 0;
}
