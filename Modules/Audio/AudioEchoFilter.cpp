// The AudioEchoFilter class record.
#include "Modules/Audio/AudioEchoFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioEchoFilter)

void AudioEchoFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioEchoFilter>("AudioEchoFilter", 168, module, false));
}
