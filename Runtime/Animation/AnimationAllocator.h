// The allocator interface of the animation runtime's constant-data blobs (skeletons, avatars, controllers,
// clip data): every blob is allocated and released through one of these.
#pragma once

#include <cstddef>

class AnimationAllocator
{
public:
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~AnimationAllocator() = default;
};
