// The AudioListener class record.
#include "Modules/Audio/AudioListener.h"

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(AudioListener)

void AudioListener::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<AudioListener>("AudioListener", 81, module, false));
}
