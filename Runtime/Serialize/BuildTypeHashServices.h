// The class and script layout hashes the player was built with, against which serialized files stored without
// type trees (asset bundles) are checked. The build settings of the player install them when their class is
// registered; until then every hash is zero.
#pragma once

#include "Runtime/Utilities/Hash128.h"

class Type;

struct BuildTypeHashServices
{
    Hash128 (*runtimeClassHash)(const Type* type) = nullptr;
    Hash128 (*scriptTypeHash)(const Hash128& scriptIdentity) = nullptr;
};

inline BuildTypeHashServices& GetBuildTypeHashServices()
{
    static BuildTypeHashServices s_Services;
    return s_Services;
}
