// What loading asks of the asynchronous upload manager of the renderer: the upload fences of objects whose
// upload to the graphics device is pending. Loading sits below the renderer, so the renderer installs these at
// start-up (RegisterGraphicsTypes); until then nothing is pending.
#pragma once

#include <cstdint>

class Object;

struct UploadFenceServices
{
    // Non-zero only for an object whose upload is still pending.
    uint64_t (*getUploadFence)(const Object& object) = nullptr;
    bool (*isUploadFinished)(uint64_t fence) = nullptr;
    // Closes the upload manager's handle on a file that is about to go away (a bundle's file at unload).
    void (*closeFile)(const char* path) = nullptr;
};

inline UploadFenceServices& GetUploadFenceServices()
{
    static UploadFenceServices s_Services;
    return s_Services;
}
