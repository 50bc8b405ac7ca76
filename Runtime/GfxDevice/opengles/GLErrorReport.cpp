// GL error check and report.
#include "Runtime/GfxDevice/opengles/GLErrorReport.h"

#include "Runtime/GfxDevice/opengles/GLApi.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Strings/CoreString.h"

const char* const kGLNativePluginErrorPrefix = "OPENGL NATIVE PLUG-IN ERROR";
const char* const kGLErrorCountExceededFormat = "GLES: error count exceeds %i, stop reporting errors\n";

const char* GetGLErrorText(uint32_t code)
{
    switch (code)
    {
        case GL_INVALID_ENUM: return "GL_INVALID_ENUM: enum argument out of range";
        case GL_INVALID_VALUE: return "GL_INVALID_VALUE: Numeric argument out of range";
        case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION: Operation illegal in current state";
        case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
        case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
        case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
        default: return "Unknown error";
    }
}

bool CheckGLError(const GLApi& api, const char* prefix, const char* file, int line)
{
    if (api.glGetError == nullptr)
        return true;
    int reported = 0;
    for (GLenum code = api.glGetError(); code != GL_NO_ERROR; code = api.glGetError())
    {
        ReportGLError(prefix, GetGLErrorText(code), file, line);
        // A lost context can answer errors for ever; stop after a bounded number.
        if (++reported > kGLErrorReportLimit)
        {
            ConsolePrintf(kGLErrorCountExceededFormat, kGLErrorReportLimit);
            return false;
        }
    }
    return reported == 0;
}

void ReportGLError(const char* prefix, const char* errorText, const char* file, int line)
{
    CoreString message(kMemString);
    if (prefix != nullptr)
    {
        message = prefix;
        message += ": ";
    }
    message += errorText != nullptr ? errorText : "";
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = "";
    entry.consoleStackTrace = "";
    entry.file = file != nullptr ? file : "";
    entry.line = line;
    entry.mode = kLogModeAssert;
    entry.runListeners = true;
    ReportLogEntry(entry);
}
