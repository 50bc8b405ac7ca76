// The GL call wrapper and its state cache.
#include "Runtime/GfxDevice/opengles/GLCallWrapper.h"

#include <algorithm>
#include <cinttypes>
#include <atomic>
#include <cstring>

#include "Runtime/GfxDevice/GLWindowLibrary.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
std::atomic<GLCallWrapper*> s_CurrentWrapper{nullptr};

const GLenum kCapabilities[kGLCapCount] = {
    GL_BLEND,
    GL_CULL_FACE,
    GL_DEBUG_OUTPUT,
    GL_DEBUG_OUTPUT_SYNCHRONOUS,
    GL_DEPTH_TEST,
    GL_DITHER,
    GL_FRAMEBUFFER_SRGB,
    GL_LINE_SMOOTH,
    GL_MULTISAMPLE,
    GL_POLYGON_OFFSET_FILL,
    GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD,
    GL_SAMPLE_ALPHA_TO_COVERAGE,
    GL_SCISSOR_TEST,
    GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS,
    GL_PROGRAM_POINT_SIZE,
    GL_DEPTH_CLAMP,
};

const GLenum kBufferTargets[kGLBufferTargetCachedCount] = {
    GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER,         GL_COPY_WRITE_BUFFER,
    GL_COPY_READ_BUFFER,     GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
};

bool ValidName(GLuint name) { return name != 0 && name != GLCallWrapper::kInvalidName; }

void* LookupForLoader(const char* name, void*) { return GetGLProcAddress(name); }
bool ExtensionForLoader(const char* name, void* wrapper)
{
    return static_cast<const GLCallWrapper*>(wrapper)->HasExtension(name);
}
} // namespace

GLenum GetGLCapabilityEnum(int32_t capability)
{
    return capability >= 0 && capability < kGLCapCount ? kCapabilities[capability] : 0;
}

GLenum GetGLPrimitive(int32_t topology)
{
    static const GLenum kPrimitives[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
    return topology >= 0 && topology < 6 ? kPrimitives[topology] : GL_TRIANGLES;
}

bool operator==(const DeviceStencilStateGLES& a, const DeviceStencilStateGLES& b)
{
    return std::memcmp(&a, &b, sizeof(DeviceStencilStateGLES)) == 0;
}

void PrintGLDeviceCreationLine(const GLCallWrapper& wrapper, int32_t major, int32_t minor)
{
    // A context handle is pointer-sized; %d would cut it (and read the wrong argument width).
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context handle %" PRIuPTR
                  "\n",
                  IsGLESLevel(wrapper.GetLevel()) ? " ES " : " ", major, minor, GetGLContextLevelName(wrapper.GetLevel()),
                  wrapper.GetCurrentContext());
}

GLCallWrapper* GetCurrentGLCallWrapper() { return s_CurrentWrapper.load(std::memory_order_acquire); }

GLCallWrapper::GLCallWrapper()
{
    for (GLenum& target : m_UnitTarget)
        target = GL_TEXTURE_2D;
}

void GLCallWrapper::Init(GLContextLevel level)
{
    m_CurrentContext = GetCurrentGLContextHandle();
    s_CurrentWrapper.store(this, std::memory_order_release);
    LoadEntryPoints(level);
    for (GLenum& target : m_UnitTarget)
        target = GL_TEXTURE_2D;
}

void GLCallWrapper::LoadEntryPoints(GLContextLevel level)
{
    m_Level = level;
    // The extension queries need glGetString, glGetIntegerv and glGetStringi before the optional look-ups.
    api.glGetString = reinterpret_cast<PFNGLGETSTRINGPROC>(GetGLProcAddress("glGetString"));
    api.glGetIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(GetGLProcAddress("glGetIntegerv"));
    api.glGetStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(GetGLProcAddress("glGetStringi"));
    LoadGLEntryPoints(api, level, &LookupForLoader, nullptr, &ExtensionForLoader, this);
}

void GLCallWrapper::ResetState(GLContextBoundName defaultVertexArray)
{
    m_CurrentContext = GetCurrentGLContextHandle();
    m_CachingEnabled = false;
    m_EnabledCaps = 0;
    const bool desktop = IsGLCoreLevel(m_Level);

    api.glDisable(GL_DEPTH_TEST);
    for (GLCapability capability :
         {kGLCapBlend, kGLCapAlphaToCoverage, kGLCapStencilTest, kGLCapPolygonOffsetFill, kGLCapScissorTest})
        Disable(capability);
    if (features.srgbWriteControl)
        Disable(kGLCapFramebufferSRGB);
    Enable(kGLCapDither);
    if (desktop && features.msaa)
        Enable(kGLCapMultisample);
    if (features.seamlessCubeMap)
        Enable(kGLCapCubeMapSeamless);
    if (features.programPointSize)
        Enable(kGLCapProgramPointSize);

    api.glDepthMask(GL_FALSE);
    Enable(kGLCapDepthTest);
    api.glDepthFunc(GL_ALWAYS);
    api.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    api.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    api.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        api.glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        api.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    api.glStencilMask(0xFF);
    m_HasStencilState = false;

    api.glCullFace(GL_BACK);
    Enable(kGLCapCullFace);
    api.glFrontFace(GL_CW);
    if (features.polygonMode)
    {
        m_Wireframe = false;
        Disable(kGLCapPolygonOffsetLine);
        api.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    if (features.clipDistances)
    {
        for (uint32_t plane = 0; plane < 8; ++plane)
            if ((m_ClipDistanceMask & (1u << plane)) != 0)
                api.glDisable(GL_CLIP_DISTANCE0 + plane);
        m_ClipDistanceMask = 0;
    }

    const int32_t units = std::clamp(features.maxTextureUnits, 0, int32_t(kTextureUnits));
    for (GLuint& sampler : m_UnitSampler)
        sampler = kInvalidName;
    if (features.samplerObjects)
        for (int32_t unit = 0; unit < units; ++unit)
            BindSampler(unit, 0);

    for (GLuint& buffer : m_BoundBuffer)
        buffer = kInvalidName;
    BindBuffer(kGLBufferTargetArray, 0);
    BindBuffer(kGLBufferTargetElementArray, 0);
    if (features.drawIndirect)
        BindBuffer(kGLBufferTargetDrawIndirect, 0);
    if (features.copyBuffers)
    {
        BindBuffer(kGLBufferTargetCopyRead, 0);
        BindBuffer(kGLBufferTargetCopyWrite, 0);
    }
    auto resetIndexed = [this](GLuint* bindings, int32_t capacity, int32_t limit, GLenum target) {
        const int32_t count = std::clamp(limit, 0, capacity);
        for (int32_t index = 0; index < count; ++index)
        {
            bindings[index] = 0;
            api.glBindBufferBase(target, GLuint(index), 0);
        }
    };
    if (features.uniformBuffers)
        resetIndexed(m_UniformBinding, kUniformBindings, features.maxUniformBufferBindings, GL_UNIFORM_BUFFER);
    m_PatchVertices = -1;
    if (features.transformFeedback)
        resetIndexed(m_TransformFeedbackBinding, kTransformFeedbackBindings, features.maxTransformFeedbackBuffers,
                     GL_TRANSFORM_FEEDBACK_BUFFER);
    if (features.compute)
    {
        resetIndexed(m_StorageBinding, kStorageBindings, features.maxStorageBufferBindings, GL_SHADER_STORAGE_BUFFER);
        resetIndexed(m_AtomicCounterBinding, kAtomicCounterBindings, features.maxAtomicCounterBufferBindings,
                     GL_ATOMIC_COUNTER_BUFFER);
        BindBuffer(kGLBufferTargetDispatchIndirect, 0);
    }

    m_CurrentProgram = 0;
    m_CurrentProgramTessellated = false;
    api.glUseProgram(0);

    m_ActiveTextureUnit = -1;
    for (int32_t unit = units - 1; unit >= 0; --unit)
        BindTexture(unit, 0, GL_TEXTURE_2D);

    if (m_Level >= kGLLevelES30)
        api.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (features.vertexArrayObject)
    {
        m_VertexArray = GLContextBoundName{kInvalidName, 0xDEADDEAD};
        BindVertexArray(defaultVertexArray);
    }
    const int32_t attribs = std::clamp(features.maxVertexAttribs, 0, int32_t(kVertexAttribs));
    for (int32_t location = 0; location < attribs; ++location)
        DisableVertexAttrib(location);
    for (GLVertexAttribState& attrib : m_Attribs)
        attrib = GLVertexAttribState{};
    m_EnabledAttribMask = 0;
    m_CachingEnabled = true;
}

void GLCallWrapper::UseProgram(GLuint program, bool tessellated)
{
    if (Skip(program == m_CurrentProgram))
        return;
    m_CurrentProgram = program;
    m_CurrentProgramTessellated = tessellated;
    api.glUseProgram(program);
}

void GLCallWrapper::DeleteProgram(GLuint& program)
{
    if (ValidName(program))
    {
        if (program == m_CurrentProgram)
        {
            m_CurrentProgram = 0;
            m_CurrentProgramTessellated = false;
            api.glUseProgram(0);
        }
        api.glDeleteProgram(program);
    }
    program = kInvalidName;
}

GLuint GLCallWrapper::GetBoundBuffer(int32_t target) const
{
    return target >= 0 && target < kGLBufferTargetCachedCount ? m_BoundBuffer[target] : 0;
}

void GLCallWrapper::BindBuffer(int32_t target, GLuint buffer)
{
    if (!features.separateBufferTargets)
        target = features.defaultBufferTarget;
    if (target < 0 || target >= kGLBufferTargetCachedCount)
        return;
    if (Skip(m_BoundBuffer[target] == buffer))
        return;
    m_BoundBuffer[target] = buffer;
    api.glBindBuffer(kBufferTargets[target], buffer);
}

void GLCallWrapper::BindElementArrayBuffer(GLuint buffer, int32_t indexSize)
{
    m_ElementIndexSize = indexSize == 4 ? 4 : 2;
    if (Skip(m_BoundBuffer[kGLBufferTargetElementArray] == buffer))
        return;
    m_BoundBuffer[kGLBufferTargetElementArray] = buffer;
    api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GLCallWrapper::BindUniformBufferBase(int32_t index, GLuint buffer)
{
    if (index < 0 || index >= kUniformBindings || Skip(m_UniformBinding[index] == buffer))
        return;
    m_UniformBinding[index] = buffer;
    api.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(index), buffer);
}

void GLCallWrapper::BindStorageBufferBase(int32_t index, GLuint buffer)
{
    if (index < 0 || index >= kStorageBindings || Skip(m_StorageBinding[index] == buffer))
        return;
    m_StorageBinding[index] = buffer;
    api.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(index), buffer);
}

void GLCallWrapper::ForgetBufferBindings(GLuint buffer)
{
    const bool cleared[kGLBufferTargetCachedCount] = {
        true, true, features.copyBuffers, features.copyBuffers, features.compute, features.drawIndirect};
    for (int32_t target = 0; target < kGLBufferTargetCachedCount; ++target)
        if (cleared[target] && m_BoundBuffer[target] == buffer)
        {
            m_BoundBuffer[target] = 0;
            api.glBindBuffer(kBufferTargets[target], 0);
        }
    for (int32_t index = 0; index < kUniformBindings; ++index)
        if (m_UniformBinding[index] == buffer)
        {
            m_UniformBinding[index] = 0;
            api.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(index), 0);
        }
    for (int32_t index = 0; index < kStorageBindings; ++index)
        if (m_StorageBinding[index] == buffer)
        {
            m_StorageBinding[index] = 0;
            api.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(index), 0);
        }
    // Attribute records naming the buffer must not let a new buffer of the same number skip its pointer call.
    for (GLVertexAttribState& attrib : m_Attribs)
        if (attrib.buffer == buffer)
            attrib = GLVertexAttribState{kInvalidName, 0, 0, 0, 0};
}

void GLCallWrapper::DeleteBuffer(GLuint& buffer)
{
    if (!ValidName(buffer))
        return;
    ForgetBufferBindings(buffer);
    api.glDeleteBuffers(1, &buffer);
    buffer = kInvalidName;
}

GLuint GLCallWrapper::ContextName(GLContextBoundName object) const
{
    if (object.name == 0)
        return 0;
    return object.context == m_CurrentContext ? object.name : kInvalidName;
}

GLContextBoundName GLCallWrapper::GenVertexArray()
{
    GLContextBoundName vertexArray{0, m_CurrentContext};
    api.glGenVertexArrays(1, &vertexArray.name);
    return vertexArray;
}

void GLCallWrapper::BindVertexArray(GLContextBoundName vertexArray)
{
    const bool same = vertexArray.name == m_VertexArray.name &&
                      (vertexArray.name == 0 || vertexArray.context == m_VertexArray.context);
    if (Skip(same))
        return;
    m_VertexArray = vertexArray;
    api.glBindVertexArray(ContextName(vertexArray));
}

void GLCallWrapper::DeleteVertexArray(GLContextBoundName& vertexArray)
{
    const GLuint name = ContextName(vertexArray);
    if (name != 0)
    {
        if (vertexArray.name == m_VertexArray.name && vertexArray.context == m_VertexArray.context)
            m_VertexArray = GLContextBoundName{0, m_CurrentContext};
        api.glDeleteVertexArrays(1, &name);
    }
    vertexArray = GLContextBoundName{0, kInvalidName};
}

void GLCallWrapper::SetVertexAttrib(int32_t location, GLuint buffer, uint16_t format, uint16_t components,
                                    uint32_t stride, uint32_t offset, GLenum type, bool integer, bool normalized)
{
    if (location < 0 || location >= kVertexAttribs)
        return;
    const uint32_t bit = 1u << location;
    if (stride == 0)
    {
        if (!Skip((m_EnabledAttribMask & bit) == 0))
        {
            m_EnabledAttribMask &= ~bit;
            m_Attribs[location] = GLVertexAttribState{};
            api.glDisableVertexAttribArray(GLuint(location));
        }
    }
    else if (!Skip((m_EnabledAttribMask & bit) != 0))
    {
        m_EnabledAttribMask |= bit;
        api.glEnableVertexAttribArray(GLuint(location));
    }
    const GLVertexAttribState wanted{buffer, format, components, stride, offset};
    if (Skip(m_Attribs[location] == wanted))
        return;
    m_Attribs[location] = wanted;
    BindBuffer(kGLBufferTargetArray, buffer);
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset));
    if (stride != 0)
    {
        if (integer)
            api.glVertexAttribIPointer(GLuint(location), components, type, GLsizei(stride), pointer);
        else
            api.glVertexAttribPointer(GLuint(location), components, type, normalized ? GL_TRUE : GL_FALSE,
                                      GLsizei(stride), pointer);
        return;
    }
    GLfloat constant[4] = {0, 0, 0, 0};
    if (format != 0)
    {
        if (offset == 4)
            constant[0] = constant[3] = 1;
        else if (offset == 8)
            constant[0] = constant[1] = constant[2] = constant[3] = 1;
        else if (offset == 0)
            constant[2] = 1;
    }
    else if (offset == 0)
        constant[2] = -1;
    else
    {
        constant[0] = 1;
        constant[3] = -1;
    }
    api.glVertexAttrib4fv(GLuint(location), constant);
}

void GLCallWrapper::DisableVertexAttrib(int32_t location)
{
    if (location < 0 || location >= kVertexAttribs)
        return;
    const uint32_t bit = 1u << location;
    if (Skip((m_EnabledAttribMask & bit) == 0))
        return;
    m_EnabledAttribMask &= ~bit;
    m_Attribs[location] = GLVertexAttribState{};
    api.glDisableVertexAttribArray(GLuint(location));
}

void GLCallWrapper::Enable(int32_t capability)
{
    if (capability < 0 || capability >= kGLCapCount)
        return;
    const uint32_t bit = 1u << capability;
    if (Skip((m_EnabledCaps & bit) != 0))
        return;
    m_EnabledCaps |= bit;
    api.glEnable(kCapabilities[capability]);
}

void GLCallWrapper::Disable(int32_t capability)
{
    if (capability < 0 || capability >= kGLCapCount)
        return;
    const uint32_t bit = 1u << capability;
    if (Skip((m_EnabledCaps & bit) == 0))
        return;
    m_EnabledCaps &= ~bit;
    api.glDisable(kCapabilities[capability]);
}

bool GLCallWrapper::IsEnabled(int32_t capability) const
{
    return capability >= 0 && capability < kGLCapCount && (m_EnabledCaps & (1u << capability)) != 0;
}

void GLCallWrapper::SetStencilState(const DeviceStencilStateGLES& state, int32_t reference)
{
    // Compared by contents: a freed record whose address is reused by a different state must not skip.
    if (m_HasStencilState && m_StencilState == state && m_StencilReference == reference)
        return;
    m_HasStencilState = true;
    m_StencilState = state;
    m_StencilReference = reference;
    if (state.enable != 0)
        Enable(kGLCapStencilTest);
    else
        Disable(kGLCapStencilTest);
    api.glStencilFuncSeparate(GL_FRONT, state.gl[0], reference, state.readMask);
    api.glStencilOpSeparate(GL_FRONT, state.gl[2], state.gl[3], state.gl[1]);
    api.glStencilFuncSeparate(GL_BACK, state.gl[4], reference, state.readMask);
    api.glStencilOpSeparate(GL_BACK, state.gl[6], state.gl[7], state.gl[5]);
    api.glStencilMask(state.writeMask);
}

void GLCallWrapper::ActiveTextureUnit(int32_t unit)
{
    if (unit < 0 || unit >= kTextureUnits || Skip(unit == m_ActiveTextureUnit))
        return;
    m_ActiveTextureUnit = unit;
    api.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

void GLCallWrapper::BindTexture(int32_t unit, GLuint texture, GLenum target)
{
    if (unit < 0 || unit >= kTextureUnits)
        return;
    if (Skip(m_UnitTexture[unit] == texture && m_UnitTarget[unit] == target))
        return;
    // Selecting the unit is this bind's precondition, not a requested state: issued only when it differs.
    if (unit != m_ActiveTextureUnit)
        ActiveTextureUnit(unit);
    m_UnitTexture[unit] = texture;
    m_UnitTarget[unit] = target;
    api.glBindTexture(target, texture);
}

void GLCallWrapper::BindSampler(int32_t unit, GLuint sampler)
{
    if (unit < 0 || unit >= kTextureUnits || Skip(m_UnitSampler[unit] == sampler))
        return;
    m_UnitSampler[unit] = sampler;
    api.glBindSampler(GLuint(unit), sampler);
}

void GLCallWrapper::DeleteTexture(GLuint& texture)
{
    if (ValidName(texture))
    {
        for (GLuint& bound : m_UnitTexture)
            if (bound == texture)
                bound = 0;
        api.glDeleteTextures(1, &texture);
    }
    texture = kInvalidName;
}

GLuint GLCallWrapper::CreateSampler(int32_t wrapU, int32_t wrapV, int32_t wrapW, int32_t filter, int32_t anisotropy)
{
    static const GLenum kWrap[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE};
    static const GLenum kMin[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR};
    GLuint sampler = 0;
    api.glGenSamplers(1, &sampler);
    api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GLint(kWrap[wrapU & 3]));
    api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GLint(kWrap[wrapV & 3]));
    api.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, GLint(kWrap[wrapW & 3]));
    const int32_t mode = filter >= 0 && filter < 3 ? filter : 1;
    api.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(kMin[mode]));
    api.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mode == 0 ? GL_NEAREST : GL_LINEAR);
    (void)anisotropy;
    return sampler;
}

void GLCallWrapper::SetPatchVertices(int32_t count)
{
    if (!features.tessellation || Skip(count == m_PatchVertices))
        return;
    m_PatchVertices = count;
    api.glPatchParameteri(GL_PATCH_VERTICES, count);
}

void GLCallWrapper::SetClipDistances(uint32_t planeMask)
{
    if (!features.clipDistances)
        return;
    const uint32_t changed = m_CachingEnabled ? planeMask ^ m_ClipDistanceMask : 0xFFu;
    m_ClipDistanceMask = planeMask;
    for (uint32_t plane = 0; plane < 8; ++plane)
        if ((changed & (1u << plane)) != 0)
        {
            if ((planeMask & (1u << plane)) != 0)
                api.glEnable(GL_CLIP_DISTANCE0 + plane);
            else
                api.glDisable(GL_CLIP_DISTANCE0 + plane);
        }
}

void GLCallWrapper::DeleteSampler(GLuint& sampler)
{
    if (ValidName(sampler))
    {
        for (GLuint& bound : m_UnitSampler)
            if (bound == sampler)
                bound = 0;
        api.glDeleteSamplers(1, &sampler);
    }
    sampler = kInvalidName;
}

void GLCallWrapper::DrawArrays(int32_t topology, int32_t first, int32_t count, int32_t instances)
{
    const GLenum mode = m_CurrentProgramTessellated ? GL_PATCHES : GetGLPrimitive(topology);
    if (instances > 1 && features.instancing)
        api.glDrawArraysInstanced(mode, first, count, instances);
    else
        api.glDrawArrays(mode, first, count);
}

void GLCallWrapper::DrawElements(int32_t topology, uintptr_t indexOffset, int32_t count, int32_t baseVertex,
                                 int32_t instances, int32_t indexSize)
{
    if (indexSize == 4 && !features.index32)
    {
        WarningString(kIndex32UnsupportedWarning);
        return;
    }
    const GLenum mode = m_CurrentProgramTessellated ? GL_PATCHES : GetGLPrimitive(topology);
    const GLenum type = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const void* offset = reinterpret_cast<const void*>(indexOffset);
    const bool instanced = instances > 1 && features.instancing;
    if (features.baseVertex && baseVertex != 0)
    {
        if (instanced)
            api.glDrawElementsInstancedBaseVertex(mode, count, type, offset, instances, baseVertex);
        else
            api.glDrawElementsBaseVertex(mode, count, type, offset, baseVertex);
    }
    else if (instanced)
        api.glDrawElementsInstanced(mode, count, type, offset, instances);
    else
        api.glDrawElements(mode, count, type, offset);
}

void GLCallWrapper::DrawElementsIndirect(int32_t topology, GLuint indirectBuffer, uintptr_t offset)
{
    BindBuffer(kGLBufferTargetDrawIndirect, indirectBuffer);
    const GLenum mode = m_CurrentProgramTessellated ? GL_PATCHES : GetGLPrimitive(topology);
    // The bound index buffer decides the index type; 32-bit indices read as 16-bit would draw garbage.
    const GLenum type = m_ElementIndexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    api.glDrawElementsIndirect(mode, type, reinterpret_cast<const void*>(offset));
}
