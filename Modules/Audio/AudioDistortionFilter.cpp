// The AudioDistortionFilter class record.
#include "Modules/Audio/AudioDistortionFilter.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioDistortionFilter)

void AudioDistortionFilter::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioDistortionFilter>("AudioDistortionFilter", 170, module, false));
}
