// The AudioBehaviour class record.
#include "Modules/Audio/AudioBehaviour.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioBehaviour)

void AudioBehaviour::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioBehaviour>("AudioBehaviour", 180, module, true));
}
