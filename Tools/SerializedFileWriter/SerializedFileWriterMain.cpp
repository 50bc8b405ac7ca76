// serialized-file-writer: writes a sample serialized file of script assets, or prints the tables of one.
//   serialized-file-writer [--version N] [--big-endian] [--no-type-trees] [--objects N] <output>
//   serialized-file-writer --dump <file>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/StandaloneObjectModel.h"
#include "Runtime/Serialize/SerializedObjectFile.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
int Dump(const char* path)
{
    SerializedObjectFile* file = GetSerializedObjectManager().GetSerializedFileForPath(path, kManagerLockNone);
    if (file == nullptr)
    {
        std::fprintf(stderr, "%s\n", GetSerializedObjectManager().GetLoadError(path).c_str());
        return 1;
    }
    std::printf("version %d, build target %d, type trees %d, %s\n", file->GetFormatVersion(), file->GetBuildTarget(),
                file->AreTypeTreesEnabled() ? 1 : 0, file->IsSwapped() ? "big-endian" : "little-endian");
    for (uint32_t i = 0; i < file->GetTypes().size(); ++i)
    {
        const TypeTableEntry& type = file->GetTypes()[i];
        std::printf("type %u: class %d (%s), script type %d\n", i, type.GetClassID(),
                    type.type != nullptr ? type.type->GetName() : "none", type.scriptTypeIndex);
    }
    for (const ObjectTableEntry& object : file->GetObjects())
        std::printf("object %lld: type %u, %u bytes at %u\n", static_cast<long long>(object.localIdentifierInFile),
                    object.typeIndex, object.byteSize, object.dataPosition);
    for (uint32_t i = 0; i < file->GetExternalCount(); ++i)
        std::printf("external %u: %s\n", i + 1, file->GetExternal(i).path.c_str());
    return 0;
}
}

static const char* const kUsage = "usage: serialized-file-writer [--version N] [--big-endian] [--no-type-trees] "
                                  "[--objects N] <output> | --dump <file>\n";

int main(int argc, char** argv)
{
    SerializedFileLayout options;
    int objectCount = 4;
    const char* output = nullptr;
    const char* dump = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc)
            options.version = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--objects") == 0 && i + 1 < argc)
            objectCount = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--big-endian") == 0)
            options.bigEndian = true;
        else if (std::strcmp(argv[i], "--no-type-trees") == 0)
            options.typeTreesEnabled = false;
        else if (std::strcmp(argv[i], "--dump") == 0 && i + 1 < argc)
            dump = argv[++i];
        else if (argv[i][0] != '-')
            output = argv[i];
        else
        {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    InitializeStandaloneObjectModel();
    if (dump != nullptr)
        return Dump(dump);
    if (output == nullptr || objectCount < 0 || options.version < 2 || options.version > kLatestSerializedFileVersion)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }

    SerializedFileWriter writer(output);
    writer.GetLayout().version = options.version;
    writer.GetLayout().bigEndian = options.bigEndian;
    writer.GetLayout().typeTreesEnabled = options.typeTreesEnabled;
    const std::vector<MonoScript*> scripts = AddSampleScriptAssets(writer, objectCount);
    const bool written = writer.WriteToFile(output);
    for (MonoScript* script : scripts)
        DeleteObject(script);
    if (!written)
    {
        std::fprintf(stderr, "could not write %s\n", output);
        return 1;
    }
    return 0;
}
