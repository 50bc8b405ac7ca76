// The AudioLowPassFilter class record.
#include "Modules/Audio/AudioLowPassFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioLowPassFilter)

void AudioLowPassFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioLowPassFilter>("AudioLowPassFilter", 169, module, false));
}
