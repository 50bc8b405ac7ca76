// Mouse cursors made from textures: hardware cursors (SDL colour cursors) and software cursors (the frame
// draws the texture), cached per texture until shutdown.
#pragma once

#include "Runtime/Math/Vector2.h"

#include <cstdint>

class Texture2D;
class Bitmap;
struct SDL_Cursor;

// What the cursor code needs of a texture; the texture subsystem installs it. Without it, textures make
// cursors without pixels (no hardware cursor) and software cursors cannot be resolved.
struct CursorTextureOperations
{
    int32_t (*getTextureID)(Texture2D* texture);
    int32_t (*getInstanceID)(Texture2D* texture);
    // The live texture of an instance id (loading it when needed), or null.
    Texture2D* (*resolveInstanceID)(int32_t instanceID);
    // Fills out with the texture's data-size image as 8-bit RGBA, bottom row first; false when it cannot.
    bool (*extractImage)(Texture2D* texture, Bitmap& out);
};
void SetCursorTextureOperations(const CursorTextureOperations* operations);

struct CursorRecord
{
    SDL_Cursor* handle = nullptr;
    int32_t textureInstanceID = 0;
    float hotspotX = 0.0f;
    float hotspotY = 0.0f;
};

CursorRecord CreateCursorRecord(Texture2D* texture, const Vector2f& hotspot, int32_t mode);
void SetDefaultCursor(Texture2D* texture, const Vector2f& hotspot);
void SetCursor(Texture2D* texture, const Vector2f& hotspot, int32_t mode);
Texture2D* GetSoftwareCursorTexture();
Vector2f GetCursorHotspot();
SDL_Cursor* GetActiveCursorHandle();
void CleanupCursors();
// How many texture cursors the cache holds (tests).
size_t GetCachedCursorCount();
