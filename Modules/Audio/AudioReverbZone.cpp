// The AudioReverbZone class record.
#include "Modules/Audio/AudioReverbZone.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioReverbZone)

void AudioReverbZone::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioReverbZone>("AudioReverbZone", 167, module, false));
}
