// The device's texture-unit, sampler and program binding cache: what is bound on each of 64 texture units and
// one shared GL sampler object per sampler key, so binding the same texture with the same settings costs no GL
// call. The device's texture operations, the blitter and the skinning shaders bind through it.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/opengles/GLCallWrapper.h"

struct GLTextureUnitRecord
{
    GLuint texture = 0xFFFFFFFF;   // nothing known
    uint32_t samplerKey = 0xFFFFFFFF; // nothing known
    GLenum target = 0;
};

struct DeviceStateGLES
{
    static constexpr int kUnits = 64;
    // Keys are 9 bits: wrap U, V, W and filter, two bits each; larger keys are never cached.
    static constexpr uint32_t kSamplerKeys = 512;

    GLCallWrapper* api = nullptr;
    uint8_t dirty = 0;
    // Sampler objects are used only on devices with compute shaders.
    bool useSamplerObjects = true;
    GLTextureUnitRecord units[kUnits];
    int32_t usedUnits = 0;
    int32_t activeUnit = -1;
    GLuint samplers[kSamplerKeys] = {};
};

void BindTextureToUnit(DeviceStateGLES& state, GLuint texture, GLenum target, int32_t unit, uint32_t samplerKey);
void BindProgramState(DeviceStateGLES& state, GLuint program, bool usesTessellation, int32_t patchVertices,
                      uint32_t clipMask);
// Forgets every unit record, the active unit and usedUnits (another context became current); samplers stay.
void ResetTextureUnits(DeviceStateGLES& state);
