// Where engine code meets a developer's tools: the break hook after a graphics-API error, the native-debugger
// test, and the native side of "TolvoEngine.Debug::OpenConsoleFile", which shows the log file with the
// desktop's default application. In the player the first two are fixed: the hook does nothing and no debugger
// is ever reported, so callers that would raise a trap never do.
#pragma once

class CoreString;

void DebuggerBreakHook(const char* message, const char* file, int line);
bool IsNativeDebuggerAttached();

// The platform layer's opener (OpenWithDefaultApplication), installed at start-up; the opener's result is
// not the script's concern.
typedef bool (*DefaultApplicationOpener)(const CoreString& path);
void SetDefaultApplicationOpener(DefaultApplicationOpener opener);

// Hands the stored log-file path, made absolute, to the opener; with no stored path the empty text is passed.
// Reports nothing of its own.
void OpenConsoleFile();
