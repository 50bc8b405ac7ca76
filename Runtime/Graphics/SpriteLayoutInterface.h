// What layout code asks of sprites and sprite renderers (a renderer's sprite, a sprite's pixel size, pixels per
// unit and bounds). The sprite subsystem installs its implementation at start-up; until then there is none and
// layout code treats every GameObject as having no sprite renderer.
#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector2.h"

class Component;
class GameObject;

class SpriteLayoutInterface
{
public:
    // The GameObject's `SpriteRenderer`, or null.
    virtual Component* QuerySpriteRenderer(GameObject& go) = 0;
    // The renderer's sprite reference (0 when it references none).
    virtual InstanceID GetRendererSprite(Component& spriteRenderer) = 0;
    // The sprite's rectangle size in pixels and its pixels-per-unit value.
    virtual Vector2f GetSpriteRectSize(Object& sprite) = 0;
    virtual float GetSpritePixelsPerUnit(Object& sprite) = 0;
    // `Sprite::CalculateBounds`: centre and extents of the sprite in units.
    virtual AABB CalculateSpriteBounds(Object& sprite, const Vector2f& pivot, bool flipX, bool flipY) = 0;

protected:
    ~SpriteLayoutInterface() = default;
};

inline SpriteLayoutInterface*& SpriteLayoutInterfaceSlot()
{
    static SpriteLayoutInterface* s_Interface = nullptr;
    return s_Interface;
}
inline SpriteLayoutInterface* GetSpriteLayoutInterface()
{
    return SpriteLayoutInterfaceSlot();
}
inline void SetSpriteLayoutInterface(SpriteLayoutInterface* spriteInterface)
{
    SpriteLayoutInterfaceSlot() = spriteInterface;
}
