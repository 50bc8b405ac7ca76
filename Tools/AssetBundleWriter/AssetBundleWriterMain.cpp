// asset-bundle-writer: writes an asset bundle's archive from a description file (AssetBundleDescription.h).
//   asset-bundle-writer <description> <output archive>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Modules/AssetBundle/AssetBundleModule.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tools/AssetBundleWriter/AssetBundleDescription.h"

static const char* const kUsage = "usage: asset-bundle-writer <description> <output archive>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    RegisterAssetBundleClasses("AssetBundle");
    InitializeStandaloneObjectModel();
    CoreString error;
    const std::string content = text.str();
    if (!WriteAssetBundleFromDescription(CoreString(content.c_str(), content.size()),
                                         DeleteLastPathNameComponent(CoreString(argv[1])), CoreString(argv[2]), error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return 0;
}
