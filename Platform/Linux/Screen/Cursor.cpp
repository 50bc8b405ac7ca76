#include "Platform/Linux/Screen/Cursor.h"

#include "Platform/Linux/SDL/SDLFacade.h"
#include "Platform/Linux/SDL/SDLFunctions.h"
#include "Runtime/Graphics/Image/BitmapView.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
struct CursorCache
{
    CursorRecord defaultCursor;
    CursorRecord activeCursor;
    bool defaultIsSystemCursor = false;
    std::map<int32_t, CursorRecord> textureCursors;
};

const CursorTextureOperations* g_Operations = nullptr;
std::unique_ptr<CursorCache> g_Cache;

CursorCache& Cache()
{
    if (!g_Cache)
        g_Cache = std::make_unique<CursorCache>();
    return *g_Cache;
}

int32_t InstanceIDOf(Texture2D* texture)
{
    return texture != nullptr && g_Operations != nullptr ? g_Operations->getInstanceID(texture) : 0;
}

Texture2D* Resolve(int32_t instanceID)
{
    return instanceID != 0 && g_Operations != nullptr ? g_Operations->resolveInstanceID(instanceID) : nullptr;
}

bool IsReusable(const CursorRecord& record, const Vector2f& hotspot, int32_t mode)
{
    bool valid = true;
    if (mode == 0)
        valid = record.handle != nullptr;
    else if (mode == 1)
        valid = record.textureInstanceID != 0 && Resolve(record.textureInstanceID) != nullptr;
    return valid && std::fabs(hotspot.x - record.hotspotX) <= 1e-6f && std::fabs(hotspot.y - record.hotspotY) <= 1e-6f;
}
} // namespace

void SetCursorTextureOperations(const CursorTextureOperations* operations) { g_Operations = operations; }

CursorRecord CreateCursorRecord(Texture2D* texture, const Vector2f& hotspot, int32_t mode)
{
    CursorRecord record;
    record.hotspotX = hotspot.x;
    record.hotspotY = hotspot.y;
    if (mode == 1)
    {
        record.textureInstanceID = InstanceIDOf(texture);
        return record;
    }
    Bitmap image;
    if (texture == nullptr || g_Operations == nullptr || !g_Operations->extractImage(texture, image) ||
        !image.HasPixels() || image.GetFormat() != kTexFormatRGBA32)
        return record;
    // The texture's first row is its bottom one; SDL wants the top row first.
    image.FlipRows();
    const size_t rowBytes = static_cast<size_t>(image.GetRowBytes());
    std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(image.GetHeight()));
    std::memcpy(pixels.data(), image.GetPixels(), pixels.size());
    SDL_Surface* surface = CreateSurfaceFromPixels(pixels.data(), image.GetWidth(), image.GetHeight(), 32,
                                                   static_cast<int>(rowBytes), 0x000000FF, 0x0000FF00, 0x00FF0000,
                                                   0xFF000000);
    if (surface == nullptr)
        return record;
    // Truncation toward zero: (3.9, 7.99) is (3, 7).
    record.handle = CreateColorCursor(surface, static_cast<int>(hotspot.x), static_cast<int>(hotspot.y));
    FreeSDLSurface(surface);
    return record;
}

void SetDefaultCursor(Texture2D* texture, const Vector2f& hotspot)
{
    // A player without graphics never started SDL: there is no cursor to set.
    if (!AreSDLFunctionsLoaded())
        return;
    CursorCache& cache = Cache();
    if (texture != nullptr)
    {
        cache.defaultCursor = CreateCursorRecord(texture, hotspot, 0);
        cache.defaultIsSystemCursor = false;
    }
    else
    {
        cache.defaultCursor = CursorRecord{GetSDLCursor(), 0, 0.0f, 0.0f};
        cache.defaultIsSystemCursor = true;
    }
    cache.activeCursor = cache.defaultCursor;
    SetSDLCursor(cache.activeCursor.handle);
}

void SetCursor(Texture2D* texture, const Vector2f& hotspot, int32_t mode)
{
    if (!AreSDLFunctionsLoaded())
        return;
    CursorCache& cache = Cache();
    if (texture == nullptr)
    {
        SetSDLCursor(cache.defaultCursor.handle);
        cache.activeCursor = cache.defaultCursor;
        return;
    }
    const int32_t textureID = g_Operations != nullptr ? g_Operations->getTextureID(texture) : 0;
    auto found = cache.textureCursors.find(textureID);
    SDL_Cursor* stale = nullptr;
    if (found != cache.textureCursors.end() && !IsReusable(found->second, hotspot, mode))
    {
        // The replaced record's hardware cursor is freed once the new one is in effect, so no handle leaks.
        stale = found->second.handle;
        cache.textureCursors.erase(found);
        found = cache.textureCursors.end();
    }
    if (found == cache.textureCursors.end())
        found = cache.textureCursors.emplace(textureID, CreateCursorRecord(texture, hotspot, mode)).first;
    cache.activeCursor = found->second;
    if (mode == 0)
        SetSDLCursor(cache.activeCursor.handle);
    else
        ShowCursorRaw(0);
    if (stale != nullptr && stale != cache.defaultCursor.handle)
        FreeSDLCursor(stale);
}

Texture2D* GetSoftwareCursorTexture() { return Resolve(Cache().activeCursor.textureInstanceID); }

Vector2f GetCursorHotspot()
{
    const CursorRecord& active = Cache().activeCursor;
    return Vector2f(active.hotspotX, active.hotspotY);
}

SDL_Cursor* GetActiveCursorHandle() { return Cache().activeCursor.handle; }

void CleanupCursors()
{
    if (!g_Cache || !AreSDLFunctionsLoaded())
        return;
    if (!g_Cache->defaultIsSystemCursor && g_Cache->defaultCursor.handle != nullptr)
        FreeSDLCursor(g_Cache->defaultCursor.handle);
    for (auto& entry : g_Cache->textureCursors)
        if (entry.second.handle != nullptr)
            FreeSDLCursor(entry.second.handle);
    g_Cache.reset();
}

size_t GetCachedCursorCount() { return g_Cache ? g_Cache->textureCursors.size() : 0; }
