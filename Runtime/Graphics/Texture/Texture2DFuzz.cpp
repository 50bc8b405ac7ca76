// libFuzzer target: arbitrary object bytes read as a Texture2D, through the binary reader and through the
// converting reader against the fixed type tree of the current layout, each followed by the load's upload to
// a null device (decrunching included). Seeds: textures of several formats from the texture fixtures.
// Each input creates, loads, uploads and destroys two textures, so runs are slow. CI: -runs=600
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Tools/SerializedFileWriter/TextureFixtures.h"

namespace
{
Texture2D* NewTexture()
{
    return static_cast<Texture2D*>(
        ProduceObject(Texture2D::GetClassType(), Texture2D::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
}

struct FuzzState
{
    NullGfxDevice device;
    TypeTree tree;
    FuzzState()
    {
        InitializeStandaloneObjectModel();
        SetGfxDevice(&device);
        SetUnderlyingGfxDevice(&device);
        Texture2D* texture = NewTexture();
        TypeTreeBuildSerializer builder(tree, 0, texture, int(sizeof(Texture2D)));
        texture->VirtualSerialize(builder);
        DeleteObject(texture);
    }
};

FuzzState& State()
{
    static FuzzState state;
    return state;
}
} // namespace

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    State();
    const Texture2DFixture fixtures[] = {
        MakePatternTexture2DFixture("rgba", 16, 8, kTexFormatRGBA32, true),
        MakePatternTexture2DFixture("dxt1", 12, 12, kTexFormatDXT1, true),
        MakePatternTexture2DFixture("r565", 5, 3, kTexFormatRGB565, false),
        MakePatternTexture2DFixture("float", 4, 4, kTexFormatRGBAFloat, true),
    };
    for (const Texture2DFixture& fixture : fixtures)
    {
        const std::vector<uint8_t> bytes = WriteTexture2DFixtureBytes(fixture);
        seeds.Add(bytes.data(), bytes.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzState& state = State();
    if (size > (1u << 20))
        return 0;
    for (int pass = 0; pass < 2; ++pass)
    {
        Texture2D* texture = NewTexture();
        MemoryStreamCacheReader cache(data, static_cast<uint32_t>(size));
        if (pass == 0)
        {
            BinaryReadSerializer reader(0, kMemBaseObject);
            reader.GetCursor().Begin(&cache, 0, static_cast<uint32_t>(size));
            texture->VirtualSerialize(reader);
            reader.GetCursor().End();
        }
        else
        {
            ConvertingReadSerializer reader;
            reader.Start(state.tree.Root(), 0, size, 0, kMemBaseObject).Begin(&cache, 0, static_cast<uint32_t>(size));
            texture->VirtualSerialize(reader);
            reader.GetCursor().End();
        }
        texture->CheckConsistency();
        texture->AwakeFromLoad(0);
        DeleteObject(texture);
    }
    return 0;
}
