// `LoadProgress`: the progress record a loading operation hands to the batch loads of the serialized-object
// manager: the float it publishes progress to (an atomic: the loading thread writes it while the main thread
// reads it), the scale and totals, and callbacks run for every object read.
#pragma once

#include <algorithm>
#include <atomic>

#include "Runtime/Containers/dynamic_array.h"

class Object;

struct LoadProgress
{
    typedef void (*ObjectCallback)(Object* object, void* userData);
    struct Callback
    {
        ObjectCallback function;
        void* userData;
    };

    std::atomic<float>* output = nullptr;
    float scale = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    dynamic_array<Callback> callbacks;

    // One object step: done advances (never past total) and the output receives done * scale / total, or 1
    // when there is no total.
    void Step()
    {
        done = std::min(done + 1.0f, total);
        if (output != nullptr)
            output->store(total == 0.0f ? 1.0f : done * scale / total, std::memory_order_relaxed);
    }
    void Call(Object* object) const
    {
        for (const Callback& callback : callbacks)
            callback.function(object, callback.userData);
    }
};
