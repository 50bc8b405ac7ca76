// The AudioReverbFilter class record.
#include "Modules/Audio/AudioReverbFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioReverbFilter)

void AudioReverbFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioReverbFilter>("AudioReverbFilter", 164, module, false));
}
