// The RenderPassAttachment class record.
#include "Runtime/Graphics/RenderPassAttachment.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(RenderPassAttachment)

void RenderPassAttachment::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<RenderPassAttachment>("RenderPassAttachment", 1571458007, module, false));
}
