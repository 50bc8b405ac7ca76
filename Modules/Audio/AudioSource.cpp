// The AudioSource class record.
#include "Modules/Audio/AudioSource.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioSource)

void AudioSource::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioSource>("AudioSource", 82, module, false));
}
