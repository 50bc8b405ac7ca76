// `RenderPassAttachment`: an attachment of a scriptable render pass.
// So far its class record only, so that the registry and the component rules know it.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class RenderPassAttachment : public Object
{
    TOLVO_DECLARE_OBJECT_CLASS(RenderPassAttachment, Object)

    RenderPassAttachment(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}

    static void RegisterClass(const char* module);
};
