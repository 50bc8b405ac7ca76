// The asynchronous upload manager's face towards loading: upload fences of textures whose upload to the
// graphics device is pending. No uploads exist before the render-texture and texture-streaming code, so
// every object answers "nothing pending"; that code replaces these bodies in place.
#pragma once

#include <cstdint>

#include "Runtime/VirtualFileSystem/AsyncReadManager.h"

class Object;
class CoreString;

class AsyncUploadManager
{
public:
    // Non-zero only for a texture whose upload is still pending.
    uint64_t GetUploadFence(const Object* object) const
    {
        (void)object;
        return 0;
    }
    bool IsUploadFinished(uint64_t fence) const
    {
        (void)fence;
        return true;
    }
    // The frame's share of pending uploads (run by the player loop once per frame).
    void TimeSlicedUpdate() {}
    // Closes the handle the asynchronous reads keep on a file (uploads read through them).
    void CloseFile(const CoreString& path)
    {
        if (AsyncReadManager* reads = GetAsyncReadManager())
            reads->CloseCachedFile(path);
    }
};

inline AsyncUploadManager& GetAsyncUploadManager()
{
    static AsyncUploadManager manager;
    return manager;
}
