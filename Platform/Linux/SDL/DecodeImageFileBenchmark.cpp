// DecodeImageFile on a 256 x 256 RGBA icon against libpng's simplified read API on the same bytes.
#include "Platform/Linux/SDL/DecodeImageFile.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdlib>
#include <vector>

namespace
{
const std::vector<uint8_t>& IconBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        image.width = 256;
        image.height = 256;
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(256 * 256 * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
        std::vector<uint8_t> out(pixels.size() * 2);
        png_alloc_size_t size = out.size();
        png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
        out.resize(size);
        return out;
    }();
    return bytes;
}

void BM_DecodeImageFile(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = IconBytes();
    for (auto _ : state)
    {
        FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
        uint8_t* pixels = nullptr;
        uint8_t* mask = nullptr;
        int width = 0, height = 0, stride = 0;
        DecodeImageFile(file, &pixels, &mask, &width, &height, &stride, false);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
        std::free(mask);
        std::fclose(file);
    }
}

void BM_LibpngSimplifiedRead(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = IconBytes();
    for (auto _ : state)
    {
        // The same work: a FILE stream, the pixel block, and the mask pass.
        FILE* file = fmemopen(const_cast<uint8_t*>(bytes.data()), bytes.size(), "rb");
        png_image image = {};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_stdio(&image, file);
        image.format = PNG_FORMAT_RGBA;
        uint8_t* pixels = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
        png_image_finish_read(&image, nullptr, pixels, 0, nullptr);
        const size_t maskRow = (image.width + 7) / 8;
        uint8_t* mask = static_cast<uint8_t*>(std::calloc(maskRow * image.height, 1));
        for (size_t y = 0; y < image.height; ++y)
            for (size_t x = 0; x < image.width; ++x)
                if (pixels[(y * image.width + x) * 4 + 3] != 0)
                    mask[y * maskRow + (x >> 3)] |= static_cast<uint8_t>(1u << (x & 7));
        benchmark::DoNotOptimize(mask);
        std::free(pixels);
        std::free(mask);
        std::fclose(file);
    }
}
} // namespace

BENCHMARK(BM_DecodeImageFile);
BENCHMARK(BM_LibpngSimplifiedRead);
BENCHMARK(BM_DecodeImageFile);
BENCHMARK(BM_LibpngSimplifiedRead);
BENCHMARK_MAIN();
