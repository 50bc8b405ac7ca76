// Vulkan result names and the one report of a failed Vulkan call.
#pragma once

#include <cstdint>

extern const char* const kVulkanErrorFormat; // "Vulkan error %s (%d) file: %s, line: %d\n"

// The enumerator name of a result code, "Unknown error" for codes outside the table; static text.
const char* VKResultName(int32_t result);

// Prints the report of a failed call (result, reporting unit, line) and calls the debugger-break hook.
void ReportVulkanError(int32_t result, const char* unit, int32_t line);
