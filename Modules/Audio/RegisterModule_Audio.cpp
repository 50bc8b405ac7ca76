// Registration of the Audio module with the module registry (module 29 of 54 in registration order).
// It registers its classes under the module name "Audio" and has 9 component requirements.
#include "Modules/Audio/AudioBehaviour.h"
#include "Modules/Audio/AudioChorusFilter.h"
#include "Modules/Audio/AudioDistortionFilter.h"
#include "Modules/Audio/AudioEchoFilter.h"
#include "Modules/Audio/AudioFilter.h"
#include "Modules/Audio/AudioHighPassFilter.h"
#include "Modules/Audio/AudioListener.h"
#include "Modules/Audio/AudioLowPassFilter.h"
#include "Modules/Audio/AudioReverbFilter.h"
#include "Modules/Audio/AudioReverbZone.h"
#include "Modules/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/Startup/ModuleRegistry.h"
#include "Runtime/Transform/Transform.h"

namespace
{
const char kModuleName[] = "Audio";

// (component, required class) pairs, in table order; repeated pairs are part of the table and add nothing.
ModuleRequirement s_Requirements[] = {
    {AudioListener::GetClassType(), Transform::GetClassType()},
    {AudioSource::GetClassType(), Transform::GetClassType()},
    {AudioReverbZone::GetClassType(), Transform::GetClassType()},
    {AudioLowPassFilter::GetClassType(), AudioBehaviour::GetClassType()},
    {AudioHighPassFilter::GetClassType(), AudioBehaviour::GetClassType()},
    {AudioDistortionFilter::GetClassType(), AudioBehaviour::GetClassType()},
    {AudioEchoFilter::GetClassType(), AudioBehaviour::GetClassType()},
    {AudioChorusFilter::GetClassType(), AudioBehaviour::GetClassType()},
    {AudioReverbFilter::GetClassType(), AudioBehaviour::GetClassType()},
};
static_assert(sizeof(s_Requirements) / sizeof(s_Requirements[0]) == 9);
ModuleDescriptor s_Descriptor = {s_Requirements, 9, kModuleName, true};

// The module's classes join the class registry under the module name.
void RegisterClasses()
{
    AudioBehaviour::RegisterClass(kModuleName);
    AudioFilter::RegisterClass(kModuleName);
    AudioListener::RegisterClass(kModuleName);
    AudioSource::RegisterClass(kModuleName);
    AudioReverbZone::RegisterClass(kModuleName);
    AudioLowPassFilter::RegisterClass(kModuleName);
    AudioHighPassFilter::RegisterClass(kModuleName);
    AudioDistortionFilter::RegisterClass(kModuleName);
    AudioEchoFilter::RegisterClass(kModuleName);
    AudioChorusFilter::RegisterClass(kModuleName);
    AudioReverbFilter::RegisterClass(kModuleName);
}

// Registers the module's internal calls.
void RegisterBindings()
{
}

// Installs the module's interface object and its player-loop work.
void Initialize()
{
}

void Cleanup()
{
}
}

void RegisterModule_Audio()
{
    RegisterClasses();
    ModuleRegistry::Get().AddModule(s_Descriptor, &RegisterBindings, &Initialize, &Cleanup);
}
