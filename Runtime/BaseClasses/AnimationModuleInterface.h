// The animation module's interface as the core reaches it (GetAnimationModuleInterface; null while the module is
// absent). Only the operations the core calls so far are declared; the module implements them.
#pragma once

#include <cstdint>

class IAnimationBinding;
class Type;

class AnimationModuleInterface
{
public:
    // Makes binding the custom binding of curves on objects of classType with custom type customBindingType.
    virtual void RegisterCustomBinding(const Type* classType, int32_t customBindingType,
                                       IAnimationBinding* binding) = 0;

protected:
    ~AnimationModuleInterface() = default;
};
