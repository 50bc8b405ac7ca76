// The job compiler's service in the player: present but inert. Compile requests are accepted and do nothing,
// so jobs run their managed code; the registry of compiled functions by request id stays empty.
#pragma once

#include <cstdint>

#include "Runtime/Strings/CoreString.h"

extern const char* const kKilnNotAvailableMessage; // "Kiln is not available in player mode yet"

typedef void (*KilnCompletionCallback)(int32_t id, int32_t kind, void* address);
typedef void (*KilnLogCallback)(void* userData, int32_t kind, const char* message, const char* file, int32_t line);

class KilnCompilerService
{
public:
    void RequestMethodCompilation(void* methodA, void* methodB, void* target, int32_t kind,
                                  KilnCompletionCallback completion, KilnLogCallback log)
    {
        (void)methodA, (void)methodB, (void)target, (void)kind, (void)completion, (void)log;
    }
    void RequestCompilation(void* method, int32_t id, int32_t kind, KilnCompletionCallback completion,
                            KilnLogCallback log, void* extra)
    {
        (void)method, (void)id, (void)kind, (void)completion, (void)log, (void)extra;
    }
    CoreString GetStatusText() const { return CoreString(kKilnNotAvailableMessage); }
};

KilnCompilerService* GetKilnCompilerService();
int32_t RequestKilnCompiledFunction(void* method, void* extra);
void StoreKilnCompiledFunction(int32_t id, int32_t kind, void* address);
void* GetKilnCompiledFunction(int32_t id);
void ClearKilnCompiledFunctions();
void KilnCompilerLogCallback(void* userData, int32_t kind, const char* message, const char* file, int32_t line);
