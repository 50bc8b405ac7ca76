// What TolvoEngine.Gradient does with its engine gradient: creation and release through the managed object's
// first field, key arrays checked and copied in, keys handed out as new arrays.
#pragma once

#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Math/Gradient.h"

extern const char* const kGradientInvalidColorKeysMessage; // "SetKeys: Invalid input ColorKey array"
extern const char* const kGradientInvalidAlphaKeysMessage; // "SetKeys: Invalid input AlphaKey array"
extern const char* const kGradientTooManyColorKeysFormat;  // "Max number of color keys is %d (given %d)"
extern const char* const kGradientTooManyAlphaKeysFormat;  // "Max number of alpha keys is %d (given %d)"

// The gradient at time, four channels in one register (red, green and blue over the colour keys, alpha over
// the alpha keys), the key search unrolled over the eight slots: the same values as Gradient::Evaluate.
ColorRGBA GradientEvaluateFourChannels(const Gradient& gradient, float time);

// A new gradient (two white keys, blend); a gradient the object already owned is freed.
void GradientInit(ManagedObject* self);
// Takes the gradient out of the object and frees it; nothing when there is none.
void GradientCleanup(ManagedObject* self);
// The key arrays given (null pointer: that set is not touched) are checked first: a null array or more than
// eight keys is reported and changes nothing. Then a missing gradient is refused ("GetRef").
void GradientSetKeys(ManagedObject* self, BindingArray<GradientColorKey>* colorKeys,
                     BindingArray<GradientAlphaKey>* alphaKeys, ManagedException& pending);
ManagedArray GradientGetColorKeys(ManagedObject* self, ManagedException& pending);
ManagedArray GradientGetAlphaKeys(ManagedObject* self, ManagedException& pending);
