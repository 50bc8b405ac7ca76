// VKFence: the process-wide pool of frame fences. Each presented frame takes one; retiring signalled fences
// in submission order yields the completed-frame count that recycling and deferred release compare against.
// At most maxInFlight frames are in flight. Runs on the thread that drives the core device; no lock.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"

extern const char* const kVKFenceUnit;             // "Runtime/GfxDevice/vulkan/VKFence"
extern const char* const kVulkanDeviceLostMessage; // reported once when the GPU is lost

namespace VKFence
{
// Creates count unsignalled fences; returns the first frame number (1).
uint64_t Initialize(VkDevice device, uint64_t count);
// The fence the frame's last submission signals; advances frameNumber. With no free fence it first waits for
// the oldest in flight. Null (frameNumber unchanged) once the device is lost.
VkFence TakeFence(VkDevice device, uint64_t& frameNumber);
// Retires signalled fences from the oldest on, stopping at the first that has not signalled; blocks on the
// oldest only when every fence is in flight. Only VK_SUCCESS retires a fence: a lost device retires nothing
// more, so memory the GPU may still use is never recycled.
void RetireSignalled(VkDevice device);
uint64_t GetCompletedCount();
// True once a wait reported VK_ERROR_DEVICE_LOST or a blocking wait failed; rendering must stop.
bool IsDeviceLost();
// Waits for everything in flight, counts every handed-out frame as complete and destroys the fences.
void Shutdown(VkDevice device);

// Fences in flight and free (tests and statistics).
uint64_t GetInFlightCount();
uint64_t GetFreeCount();
} // namespace VKFence
