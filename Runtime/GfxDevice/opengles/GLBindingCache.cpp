// Texture-unit, sampler and program binding cache.
#include "Runtime/GfxDevice/opengles/GLBindingCache.h"

namespace
{
void MakeUnitActive(DeviceStateGLES& state, int32_t unit)
{
    state.api->ActiveTextureUnit(unit);
    state.activeUnit = unit;
}
} // namespace

void BindTextureToUnit(DeviceStateGLES& state, GLuint texture, GLenum target, int32_t unit, uint32_t samplerKey)
{
    if (state.api == nullptr || unit < 0 || unit >= DeviceStateGLES::kUnits)
        return;
    GLTextureUnitRecord& record = state.units[unit];
    if (unit != state.activeUnit)
        MakeUnitActive(state, unit);
    if (samplerKey != record.samplerKey && state.useSamplerObjects)
    {
        GLuint sampler = 0;
        if (samplerKey < DeviceStateGLES::kSamplerKeys)
        {
            GLuint& shared = state.samplers[samplerKey];
            if (shared == 0)
                shared = state.api->CreateSampler(int32_t(samplerKey & 3), int32_t((samplerKey >> 2) & 3),
                                                  int32_t((samplerKey >> 4) & 3), int32_t((samplerKey >> 6) & 3), 0);
            sampler = shared;
        }
        state.api->BindSampler(unit, sampler);
        record.samplerKey = samplerKey;
    }
    if (unit >= state.usedUnits)
        state.usedUnits = unit + 1;
    else if (record.texture == texture)
        return;
    state.api->BindTexture(unit, texture, target);
    record.texture = texture;
    record.target = target;
}

void BindProgramState(DeviceStateGLES& state, GLuint program, bool usesTessellation, int32_t patchVertices,
                      uint32_t clipMask)
{
    if (state.api == nullptr)
        return;
    if (program != state.api->GetCurrentProgram())
        state.api->UseProgram(program, usesTessellation);
    if (usesTessellation)
        state.api->SetPatchVertices(patchVertices);
    state.api->SetClipDistances(clipMask);
    state.dirty = 1;
}

void ResetTextureUnits(DeviceStateGLES& state)
{
    for (GLTextureUnitRecord& record : state.units)
        record = GLTextureUnitRecord{};
    state.activeUnit = -1;
    state.usedUnits = 0;
}
