// Start-up steps main delegates to the platform layer: whether a renderer can run here before its device is
// made, and the test-automation option.
#pragma once

#include <cstdint>

struct SDL_Window;

extern const char* const kInvalidGraphicsContextMessage; // "Failed to create valid graphics context: ..."
extern const char* const kUnknownRendererFormat;         // "Unknown renderer %d"
extern const char* const kAutomationWebAddressKey;       // "automation.fake-web-address"

// 17 (OpenGL Core): the window's context record becomes the device's main record; 21 (Vulkan): an instance with
// a physical device exists; 4 (Null): always. Anything else is reported and answers false.
bool TryInitializeRendererContext(int32_t renderer, int32_t glContextLevel, SDL_Window* window);
// "-automation-web <address>" is stored as the string preference "automation.fake-web-address".
void ApplyAutomationOptions();
