#include "Runtime/Transform/TransformTypes.h"

#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

void RegisterTransformTypes(const char* module)
{
    Transform::RegisterClass(module);
    RectTransform::RegisterClass(module);
}
