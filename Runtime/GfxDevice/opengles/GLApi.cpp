// Loading the GL entry-point table and the extension queries.
#include "Runtime/GfxDevice/opengles/GLApi.h"

#include <cstring>

#include "Runtime/Utilities/CommandLine.h"

namespace
{
class Loader
{
public:
    Loader(GLProcLookup lookup, void* lookupData, GLExtensionQuery hasExtension, void* extensionData)
        : m_Lookup(lookup), m_LookupData(lookupData), m_HasExtension(hasExtension),
          m_ExtensionData(extensionData)
    {
    }

    template <class T>
    void Mandatory(T& slot, const char* name)
    {
        slot = reinterpret_cast<T>(m_Lookup(name, m_LookupData));
    }
    // Fills an empty slot with the first name that resolves.
    template <class T>
    void Optional(T& slot, const char* name)
    {
        if (slot == nullptr)
            Replace(slot, name);
    }
    // Fills the slot whenever the name resolves.
    template <class T>
    void Replace(T& slot, const char* name)
    {
        if (void* address = m_Lookup(name, m_LookupData))
            slot = reinterpret_cast<T>(address);
    }
    bool Has(const char* extension) const { return m_HasExtension(extension, m_ExtensionData); }

private:
    GLProcLookup m_Lookup;
    void* m_LookupData;
    GLExtensionQuery m_HasExtension;
    void* m_ExtensionData;
};
} // namespace

void LoadGLEntryPoints(GLApi& api, GLContextLevel level, GLProcLookup lookup, void* lookupData,
                       GLExtensionQuery hasExtension, void* extensionData)
{
    Loader load(lookup, lookupData, hasExtension, extensionData);
#define GL_LOAD_MANDATORY(name, type) load.Mandatory(api.name, #name);
    GL_MANDATORY_ENTRY_POINTS(GL_LOAD_MANDATORY)
#undef GL_LOAD_MANDATORY

    const bool es = IsGLESLevel(level);
    const bool core = IsGLCoreLevel(level);
    const bool core43 = level >= kGLLevelCore43 && level <= kGLLevelCore45;

    if (load.Has("GL_ARB_draw_buffers_blend"))
    {
        load.Optional(api.glBlendFuncSeparatei, "glBlendFuncSeparateiARB");
        load.Optional(api.glBlendEquationi, "glBlendEquationiARB");
        load.Optional(api.glBlendEquationSeparatei, "glBlendEquationSeparateiARB");
    }
    // The EXT form is the one multisampled render targets were written against; it wins when both exist.
    load.Replace(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    load.Optional(api.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT");
    load.Optional(api.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG");
    load.Optional(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    load.Optional(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    load.Optional(api.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    load.Optional(api.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    if (es)
    {
        load.Optional(api.glDebugMessageControl, "glDebugMessageControlKHR");
        load.Optional(api.glDebugMessageCallback, "glDebugMessageCallbackKHR");
        load.Optional(api.glDebugMessageInsert, "glDebugMessageInsertKHR");
        load.Optional(api.glObjectLabel, "glObjectLabelKHR");
        load.Optional(api.glGetObjectLabel, "glGetObjectLabelKHR");
        load.Optional(api.glPushDebugGroup, "glPushDebugGroupKHR");
        load.Optional(api.glPopDebugGroup, "glPopDebugGroupKHR");
    }
    if (core)
    {
        load.Optional(api.glDebugMessageControl, "glDebugMessageControl");
        load.Optional(api.glDebugMessageCallback, "glDebugMessageCallback");
        load.Optional(api.glDebugMessageInsert, "glDebugMessageInsert");
        load.Optional(api.glObjectLabel, "glObjectLabel");
        load.Optional(api.glGetObjectLabel, "glGetObjectLabel");
        load.Optional(api.glPushDebugGroup, "glPushDebugGroup");
        load.Optional(api.glPopDebugGroup, "glPopDebugGroup");
    }
    load.Optional(api.glLabelObjectEXT, "glLabelObjectEXT");
    load.Optional(api.glGetObjectLabelEXT, "glGetObjectLabelEXT");
    load.Optional(api.glPushGroupMarkerEXT, "glPushGroupMarkerEXT");
    load.Optional(api.glPopGroupMarkerEXT, "glPopGroupMarkerEXT");
    load.Optional(api.glGenQueries, "glGenQueriesEXT");
    load.Optional(api.glDeleteQueries, "glDeleteQueriesEXT");
    load.Optional(api.glBeginQuery, "glBeginQueryEXT");
    load.Optional(api.glEndQuery, "glEndQueryEXT");
    load.Optional(api.glGetQueryObjectui64v, "glGetQueryObjectui64vEXT");
    load.Optional(api.glGetQueryObjectui64v, "glGetQueryObjectui64vNV");
    if (level == kGLLevelES31 || level == kGLLevelES31AEP)
        load.Optional(api.glTexBuffer, "glTexBufferEXT");
    if (core43)
        load.Optional(api.glTexBuffer, "glTexBuffer");
    if (core43 || load.Has("GL_ARB_texture_view"))
        load.Optional(api.glTextureView, "glTextureView");
    if (load.Has("GL_OES_texture_view"))
        load.Optional(api.glTextureView, "glTextureViewOES");
    if (load.Has("GL_EXT_texture_view"))
        load.Optional(api.glTextureView, "glTextureViewEXT");
    if (load.Has("GL_OES_texture_3D"))
    {
        load.Optional(api.glTexImage3D, "glTexImage3DOES");
        load.Optional(api.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (load.Has("GL_OES_vertex_array_object"))
    {
        load.Optional(api.glBindVertexArray, "glBindVertexArrayOES");
        load.Optional(api.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        load.Optional(api.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (load.Has("GL_EXT_draw_buffers"))
        load.Optional(api.glDrawBuffers, "glDrawBuffersEXT");
    else if (load.Has("GL_NV_draw_buffers"))
        load.Optional(api.glDrawBuffers, "glDrawBuffersNV");
    if (load.Has("GL_NV_read_buffer"))
        load.Optional(api.glReadBuffer, "glReadBufferNV");
    if (load.Has("GL_NV_framebuffer_blit"))
        load.Optional(api.glBlitFramebuffer, "glBlitFramebufferNV");
    if (load.Has("GL_EXT_discard_framebuffer"))
        load.Optional(api.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (load.Has("GL_EXT_map_buffer_range"))
    {
        load.Optional(api.glMapBufferRange, "glMapBufferRangeEXT");
        load.Optional(api.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        load.Optional(api.glUnmapBuffer, "glUnmapBufferOES");
        load.Optional(api.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (load.Has("GL_OES_map_buffer"))
    {
        load.Optional(api.glMapBufferOES, "glMapBufferOES");
        load.Optional(api.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (load.Has("GL_OES_get_program_binary"))
    {
        load.Optional(api.glGetProgramBinary, "glGetProgramBinaryOES");
        load.Optional(api.glProgramBinary, "glProgramBinaryOES");
    }
    if (load.Has("GL_OES_copy_image"))
        load.Optional(api.glCopyImageSubData, "glCopyImageSubDataOES");
    else if (load.Has("GL_EXT_copy_image"))
        load.Optional(api.glCopyImageSubData, "glCopyImageSubDataEXT");
    if (load.Has("GL_OES_tessellation_shader"))
        load.Optional(api.glPatchParameteri, "glPatchParameteriOES");
    else if (load.Has("GL_EXT_tessellation_shader"))
        load.Optional(api.glPatchParameteri, "glPatchParameteriEXT");
    const char* baseVertexSuffix = load.Has("GL_OES_draw_elements_base_vertex")   ? "OES"
                                   : load.Has("GL_EXT_draw_elements_base_vertex") ? "EXT"
                                                                                  : nullptr;
    if (baseVertexSuffix != nullptr)
    {
        const bool oes = baseVertexSuffix[0] == 'O';
        load.Optional(api.glDrawElementsBaseVertex, oes ? "glDrawElementsBaseVertexOES" : "glDrawElementsBaseVertexEXT");
        load.Optional(api.glDrawElementsInstancedBaseVertex,
                      oes ? "glDrawElementsInstancedBaseVertexOES" : "glDrawElementsInstancedBaseVertexEXT");
    }
    if (load.Has("GL_ARB_sparse_texture"))
        load.Optional(api.glTexPageCommitmentARB, "glTexPageCommitmentARB");
    else if (load.Has("GL_EXT_sparse_texture"))
        load.Optional(api.glTexPageCommitmentARB, "glTexPageCommitmentEXT");
    if (load.Has("GL_EXT_texture_storage"))
    {
        load.Optional(api.glTexStorage2D, "glTexStorage2DEXT");
        load.Optional(api.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (load.Has("GL_KHR_blend_equation_advanced"))
        load.Optional(api.glBlendBarrierKHR, "glBlendBarrierKHR");
    else if (load.Has("GL_NV_blend_equation_advanced"))
        load.Optional(api.glBlendBarrierKHR, "glBlendBarrierNV");
    if (level >= kGLLevelES30 && level <= kGLLevelES31AEP && load.Has("GL_OVR_multiview"))
    {
        load.Optional(api.glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR");
        if (load.Has("GL_OVR_multiview_multisampled_render_to_texture"))
            load.Optional(api.glFramebufferTextureMultisampleMultiviewOVR,
                          "glFramebufferTextureMultisampleMultiviewOVR");
    }
    load.Optional(api.glTexImage2DMultisample, "glTexImage2DMultisample");
    load.Optional(api.glTexStorage2DMultisample, "glTexStorage2DMultisample");
    if (load.Has("GL_ARB_direct_state_access"))
        load.Optional(api.glGetTextureParameteriv, "glGetTextureParameteriv");
}

bool GLExtensionListHasName(const char* list, const char* name)
{
    if (list == nullptr || name == nullptr || name[0] == '\0')
        return false;
    const size_t length = std::strlen(name);
    // Every occurrence counts: a longer name that begins with this one may come first.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        const bool startsWord = at == list || at[-1] == ' ';
        const char end = at[length];
        if (startsWord && (end == ' ' || end == '\0'))
            return true;
    }
    return false;
}

namespace
{
int32_t ExtensionCount(const GLApi& api)
{
    if (api.glGetIntegerv == nullptr || api.glGetStringi == nullptr)
        return 0;
    GLint count = 0;
    api.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    return count > 0 ? count : 0;
}
} // namespace

bool GLHasExtension(const GLApi& api, GLContextLevel level, const char* name)
{
    if (HasCommandLineArgument("no-extensions") || name == nullptr)
        return false;
    if (level == kGLLevelES20)
    {
        if (api.glGetString == nullptr)
            return false;
        return GLExtensionListHasName(reinterpret_cast<const char*>(api.glGetString(GL_EXTENSIONS)), name);
    }
    const int32_t count = ExtensionCount(api);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(api.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

CoreString GLGetExtensionsString(const GLApi& api, GLContextLevel level)
{
    CoreString result(kMemString);
    if (level == kGLLevelES20)
    {
        const char* text = api.glGetString != nullptr ? reinterpret_cast<const char*>(api.glGetString(GL_EXTENSIONS))
                                                      : nullptr;
        if (text != nullptr)
            result = text;
        return result;
    }
    const int32_t count = ExtensionCount(api);
    for (int32_t i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(api.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        result += " ";
        if (extension != nullptr)
            result += extension;
    }
    return result;
}
