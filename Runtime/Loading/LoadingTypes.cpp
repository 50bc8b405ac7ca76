#include "Runtime/Loading/LoadingTypes.h"

#include "Runtime/Loading/PreloadData.h"

void RegisterLoadingTypes(const char* module)
{
    PreloadData::RegisterClass(module);
}
