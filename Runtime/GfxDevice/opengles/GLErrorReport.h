// Draining the GL error queue after GL work the device does not control (native plug-ins) and reporting each
// error in words with the place of the check.
#pragma once

#include <cstdint>

struct GLApi;

// The prefix of the checks around native plug-in rendering.
extern const char* const kGLNativePluginErrorPrefix;
// Printed after kGLErrorReportLimit + 1 reported errors.
extern const char* const kGLErrorCountExceededFormat;
inline constexpr int kGLErrorReportLimit = 10;

// The error's text; "Unknown error" for codes outside the table.
const char* GetGLErrorText(uint32_t code);
// True when no error was pending. Without glGetError in api, true without calling anything.
bool CheckGLError(const GLApi& api, const char* prefix, const char* file, int line);
// One assert-mode log entry: "prefix: text", or the text alone when prefix is null.
void ReportGLError(const char* prefix, const char* errorText, const char* file, int line);
