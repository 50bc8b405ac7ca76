// GLCallWrapper: every GL call of the OpenGL and GLES device goes through one object that holds the entry-point
// table and a cache of the state it last set, so redundant binds and enables never reach the driver. Objects
// that live in one context (vertex arrays) are recorded with that context and never bound in another.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/opengles/GLApi.h"
#include "Runtime/GfxDevice/GLContextLevel.h"

// What the draw and buffer paths may use; the capability detection fills it from the level and extensions.
struct GLWrapperFeatures
{
    bool instancing = true;
    bool baseVertex = true;
    bool index32 = true;
    bool separateBufferTargets = true;
    int32_t defaultBufferTarget = 1;
    bool unbindAfterUse = false;
    bool tessellation = true;
    bool clipDistances = true;
    bool srgbWriteControl = true;
    bool msaa = true;
    bool seamlessCubeMap = true;
    bool programPointSize = true;
    bool polygonMode = true;
    bool samplerObjects = true;
    bool uniformBuffers = true;
    bool transformFeedback = true;
    bool vertexArrayObject = true;
    bool khrDebug = false;
    int32_t maxTextureUnits = 16;
    int32_t maxVertexAttribs = 16;
    int32_t maxUniformBufferBindings = 36;
    int32_t maxTransformFeedbackBuffers = 4;
    int32_t maxStorageBufferBindings = 8;
    int32_t maxAtomicCounterBufferBindings = 1;
    bool copyBuffers = true;
    bool compute = true;
    bool drawIndirect = true;
    bool clearDepthf = true;
};

// Buffer target indices.
enum GLBufferTarget : int32_t
{
    kGLBufferTargetElementArray = 0,
    kGLBufferTargetArray = 1,
    kGLBufferTargetCopyWrite = 2,
    kGLBufferTargetCopyRead = 3,
    kGLBufferTargetDispatchIndirect = 4,
    kGLBufferTargetDrawIndirect = 5,
    kGLBufferTargetCachedCount = 6
};

// Capability indices of Enable and Disable.
enum GLCapability : int32_t
{
    kGLCapBlend = 0,
    kGLCapCullFace = 1,
    kGLCapDebugOutput = 2,
    kGLCapDebugOutputSynchronous = 3,
    kGLCapDepthTest = 4,
    kGLCapDither = 5,
    kGLCapFramebufferSRGB = 6,
    kGLCapLineSmooth = 7,
    kGLCapMultisample = 8,
    kGLCapPolygonOffsetFill = 9,
    kGLCapPolygonOffsetLine = 10,
    kGLCapRasterizerDiscard = 11,
    kGLCapAlphaToCoverage = 12,
    kGLCapScissorTest = 13,
    kGLCapStencilTest = 14,
    kGLCapCubeMapSeamless = 15,
    kGLCapProgramPointSize = 16,
    kGLCapDepthClamp = 17,
    kGLCapCount = 18
};
// The GL enum of a capability index; 0 outside the table.
GLenum GetGLCapabilityEnum(int32_t capability);
// The GL primitive of an engine topology (quads give 0); GL_TRIANGLES outside the table.
GLenum GetGLPrimitive(int32_t topology);

// A GL name recorded with the context that made it.
struct GLContextBoundName
{
    GLuint name = 0;
    uintptr_t context = 0xFFFFFFFF;
};

// The stencil description bytes and their GL translation.
struct DeviceStencilStateGLES
{
    uint8_t enable = 0;
    uint8_t readMask = 0xFF;
    uint8_t writeMask = 0xFF;
    uint8_t padding = 0;
    uint8_t frontComparison = 8, frontPass = 0, frontFail = 0, frontDepthFail = 0;
    uint8_t backComparison = 8, backPass = 0, backFail = 0, backDepthFail = 0;
    // front comparison, pass, fail, depth-fail; then the back four.
    uint16_t gl[8] = {GL_ALWAYS, GL_KEEP, GL_KEEP, GL_KEEP, GL_ALWAYS, GL_KEEP, GL_KEEP, GL_KEEP};
};
bool operator==(const DeviceStencilStateGLES& a, const DeviceStencilStateGLES& b);

struct GLVertexAttribState
{
    GLuint buffer = 0;
    uint16_t format = 0;
    uint16_t components = 0;
    uint32_t stride = 0;
    uint32_t offset = 0;
    bool operator==(const GLVertexAttribState&) const = default;
};

class GLCallWrapper
{
public:
    static constexpr GLuint kInvalidName = 0xFFFFFFFF;
    // Wide enough for every unit the device's binding cache tracks.
    static constexpr int kTextureUnits = 64;
    static constexpr int kVertexAttribs = 32;
    static constexpr int kUniformBindings = 64;
    static constexpr int kTransformFeedbackBindings = 4;
    static constexpr int kStorageBindings = 24;
    static constexpr int kAtomicCounterBindings = 8;
    static constexpr const char* kIndex32UnsupportedWarning =
        "OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call";

    GLCallWrapper();

    // The entry-point table; tests install their own slots here.
    GLApi api;
    GLWrapperFeatures features;

    // Takes the current context as currentContext, loads the entry points for level from the window layer and
    // publishes the wrapper as the current one.
    void Init(GLContextLevel level);
    void LoadEntryPoints(GLContextLevel level);
    bool HasExtension(const char* name) const { return GLHasExtension(api, m_Level, name); }
    CoreString GetExtensionsString() const { return GLGetExtensionsString(api, m_Level); }
    GLContextLevel GetLevel() const { return m_Level; }
    // Takes the calling thread's current context again (after a context switch).
    void SetCurrentContext(uintptr_t context) { m_CurrentContext = context; }
    uintptr_t GetCurrentContext() const { return m_CurrentContext; }

    // Drives the context into the default state with caching off, so every call is issued and every cached
    // value written, then trusts the cache. defaultVertexArray is the window context's own vertex array.
    void ResetState(GLContextBoundName defaultVertexArray = {0, 0xFFFFFFFF});

    void SetCachingEnabled(bool enabled) { m_CachingEnabled = enabled; }
    bool IsCachingEnabled() const { return m_CachingEnabled; }

    // Programs.
    void UseProgram(GLuint program, bool tessellated);
    void DeleteProgram(GLuint& program);
    GLuint GetCurrentProgram() const { return m_CurrentProgram; }

    // Buffers.
    void BindBuffer(int32_t target, GLuint buffer);
    // Binds the index buffer and remembers the index size (2 or 4) its indirect draws use.
    void BindElementArrayBuffer(GLuint buffer, int32_t indexSize = 2);
    void BindUniformBufferBase(int32_t index, GLuint buffer);
    void BindStorageBufferBase(int32_t index, GLuint buffer);
    void DeleteBuffer(GLuint& buffer);
    GLuint GetBoundBuffer(int32_t target) const;

    // Vertex arrays, bound only in the context that made them.
    GLContextBoundName GenVertexArray();
    void BindVertexArray(GLContextBoundName vertexArray);
    void DeleteVertexArray(GLContextBoundName& vertexArray);
    void SetVertexAttrib(int32_t location, GLuint buffer, uint16_t format, uint16_t components, uint32_t stride,
                         uint32_t offset, GLenum type = GL_FLOAT, bool integer = false, bool normalized = false);
    void DisableVertexAttrib(int32_t location);

    // Tessellation and clip planes (each only where the features allow).
    void SetPatchVertices(int32_t count);
    void SetClipDistances(uint32_t planeMask);

    // Fixed-function state.
    void Enable(int32_t capability);
    void Disable(int32_t capability);
    bool IsEnabled(int32_t capability) const;
    void SetStencilState(const DeviceStencilStateGLES& state, int32_t reference);

    // Texture units and samplers.
    void ActiveTextureUnit(int32_t unit);
    void BindTexture(int32_t unit, GLuint texture, GLenum target);
    void BindSampler(int32_t unit, GLuint sampler);
    void DeleteTexture(GLuint& texture);
    // A sampler object: wrap modes (0 repeat, 1 clamp, 2 mirror, 3 mirror once) and filter (0 point,
    // 1 bilinear, 2 trilinear).
    GLuint CreateSampler(int32_t wrapU, int32_t wrapV, int32_t wrapW, int32_t filter, int32_t anisotropy);
    void DeleteSampler(GLuint& sampler);

    // Draws.
    void DrawArrays(int32_t topology, int32_t first, int32_t count, int32_t instances);
    void DrawElements(int32_t topology, uintptr_t indexOffset, int32_t count, int32_t baseVertex, int32_t instances,
                      int32_t indexSize);
    void DrawElementsIndirect(int32_t topology, GLuint indirectBuffer, uintptr_t offset);

private:
    bool Skip(bool same) const { return same && m_CachingEnabled; }
    GLuint ContextName(GLContextBoundName object) const;
    void ForgetBufferBindings(GLuint buffer);

    GLContextLevel m_Level = kGLLevelUnspecified;
    bool m_CachingEnabled = false;
    uintptr_t m_CurrentContext = 0xDEADDEAD;
    GLuint m_CurrentProgram = 0;
    bool m_CurrentProgramTessellated = false;
    GLuint m_BoundBuffer[kGLBufferTargetCachedCount] = {};
    int32_t m_ElementIndexSize = 2;
    GLuint m_UniformBinding[kUniformBindings] = {};
    GLuint m_StorageBinding[kStorageBindings] = {};
    GLuint m_TransformFeedbackBinding[kTransformFeedbackBindings] = {};
    GLuint m_AtomicCounterBinding[kAtomicCounterBindings] = {};
    bool m_Wireframe = false;
    GLContextBoundName m_VertexArray = {0, 0xDEADDEAD};
    uint32_t m_EnabledAttribMask = 0;
    GLVertexAttribState m_Attribs[kVertexAttribs] = {};
    uint32_t m_EnabledCaps = 0;
    bool m_HasStencilState = false;
    DeviceStencilStateGLES m_StencilState = {};
    int32_t m_StencilReference = 0;
    int32_t m_PatchVertices = 0;
    uint32_t m_ClipDistanceMask = 0;
    int32_t m_ActiveTextureUnit = 0;
    GLuint m_UnitTexture[kTextureUnits] = {};
    GLenum m_UnitTarget[kTextureUnits] = {};
    GLuint m_UnitSampler[kTextureUnits] = {};
};

// The device's creation line: "OPENGL LOG: Creating OpenGL%s%d.%d graphics device ; Context level %s ; Context
// handle %d\n" in words, with the pointer-sized handle written in full as an unsigned decimal.
void PrintGLDeviceCreationLine(const GLCallWrapper& wrapper, int32_t major, int32_t minor);

// The wrapper Init published last (null before); code without a device pointer reaches GL through it.
GLCallWrapper* GetCurrentGLCallWrapper();
