// libFuzzer target for path normalisation and file-name validity: paths and names that come from data files,
// the command line and URLs. Input: byte 0 picks forced-relative normalisation (bit 0); the rest is the text.
// CI: -runs=200000
#include <cstddef>
#include <cstdint>

#include "Runtime/Strings/CoreString.h"
#include "Runtime/Utilities/FileNameValidity.h"
#include "Runtime/Utilities/FuzzSeedSupport.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/PathNormalization.h"

void WriteFuzzSeeds(FuzzSeedSink& seeds)
{
    // Paths as the project's writers and the archive creator name their files.
    seeds.Add("\0Assets/Scenes/../level0.assets", 31);
    seeds.Add("\x01\\\\?\\C:\\dir\\.\\x\\..\\f");
    seeds.Add("\0//./pipe/name");
    seeds.Add("\x01\\\\server\\share\\a\\b");
    seeds.Add("\0archive:/CAB-0123456789abcdef/CAB-0123456789abcdef.resS");
    seeds.Add("\0http://example.invalid/bundle%20name_2e.tolvo3d?x=1");
    seeds.Add("\0con.txt");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool forceRelative = (data[0] & 1) != 0;
    const CoreString text(reinterpret_cast<const char*>(data + 1), size - 1);

    const CoreString normalized = NormalizePathName(text, forceRelative);
    NormalizePathName(normalized, forceRelative);
    StripPathNameRoot(text);
    SimplifyPathName(text, forceRelative);
    AppendPathName(normalized, text);
    GetLastPathNameComponent(text);
    DeleteLastPathNameComponent(text);
    GetPathNameExtension(text);

    ValidateFileName(text);
    IsValidFileName(MakeValidFileName(text));
    MakeFileNameFromUrl(text);
    UnescapeFileName(text);
    return 0;
}
