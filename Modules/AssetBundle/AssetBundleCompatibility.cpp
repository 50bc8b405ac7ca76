#include "Modules/AssetBundle/AssetBundleCompatibility.h"

#include "Modules/AssetBundle/AssetBundle.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/BuildTypeHashServices.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kBundleNotRuntimeCompatibleMessage =
    "The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the Tolvo "
    "runtime. Rebuild the AssetBundle to fix this error.";
const char* const kBundleIncompatibleScriptsMessage =
    "The AssetBundle '%s' could not be loaded because it references scripts that are not compatible with the "
    "currently loaded ones. Rebuild the AssetBundle to fix this error.";
const char* const kBundleIncompatibleClassesMessage =
    "The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
    "Rebuild the AssetBundle to fix this error.";

bool CheckBundleRuntimeCompatibility(const AssetBundle& bundle, const CoreString& bundleName, CoreString& error)
{
    error.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    error = Format(kBundleNotRuntimeCompatibleMessage, bundleName.c_str());
    return false;
}

bool CheckSerializedFileTypeHashes(const CoreString& filePath, const CoreString& bundleName, CoreString& error)
{
    SerializedObjectFile* file = GetSerializedObjectManager().GetSerializedFileForPath(filePath, kManagerLockNone);
    // Type trees let the reader convert any layout.
    if (file == nullptr || file->AreTypeTreesEnabled())
        return true;
    const BuildTypeHashServices& built = GetBuildTypeHashServices();
    for (const TypeTableEntry& entry : file->GetTypes())
    {
        if (entry.type == nullptr || SerializedObjectFile::IsClassIDRemapped(entry.type))
            continue;
        const bool isScript = entry.type->IsDerivedFrom(MonoBehaviour::GetClassType());
        Hash128 current;
        if (isScript && built.scriptTypeHash != nullptr)
            current = built.scriptTypeHash(entry.scriptHash);
        else if (!isScript && built.runtimeClassHash != nullptr)
            current = built.runtimeClassHash(entry.type);
        if (current == entry.typeHash)
            continue;
        error = Format(isScript ? kBundleIncompatibleScriptsMessage : kBundleIncompatibleClassesMessage,
                       bundleName.c_str());
        return false;
    }
    return true;
}
