#include "Tools/AssetBundleWriter/AssetBundleDescription.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleManifest.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

namespace
{
// Bigger resource files cannot be one archive node of the writer.
constexpr uint64_t kMaxResourceSize = 0xFFFFFFFFull;

struct Description
{
    std::string name;
    std::string file;
    BundleCompression compression = BundleCompression::kLZ4Chunked;
    bool explicitLayout = false;
    uint64_t offset = 0;
    std::vector<std::string> dependencies;
    struct Script
    {
        std::string path, className, nameSpace;
    };
    std::vector<Script> scripts;
    std::vector<BundleArchiveFile> resources;
    std::string main;
    struct ManifestEntry
    {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;
        int line;
    };
    std::vector<ManifestEntry> manifest;
};

bool IsHexHash(const std::string& text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool ReadResource(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxResourceSize)
        return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return in.read(reinterpret_cast<char*>(out.data()), size).good() || size == 0;
}

bool Parse(const CoreString& text, const CoreString& baseFolder, Description& d, CoreString& error)
{
    std::istringstream lines(std::string(text.c_str(), text.size()));
    std::string line;
    int number = 0;
    auto fail = [&](const char* why) {
        error = Format("line %d: %s", number, why);
        return false;
    };
    while (std::getline(lines, line))
    {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.resize(comment);
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (w.empty())
            continue;
        const std::string& directive = w[0];
        if (directive == "name" && w.size() == 2)
            d.name = w[1];
        else if (directive == "file" && w.size() == 2)
            d.file = w[1];
        else if (directive == "compression" && w.size() == 2)
        {
            if (w[1] == "none")
                d.compression = BundleCompression::kNone;
            else if (w[1] == "lz4")
                d.compression = BundleCompression::kLZ4Chunked;
            else if (w[1] == "lzma")
                d.compression = BundleCompression::kLZMAStreamed;
            else
                return fail("compression is none, lz4 or lzma");
        }
        else if (directive == "explicit" && w.size() == 1)
            d.explicitLayout = true;
        else if (directive == "offset" && w.size() == 2)
        {
            char* end = nullptr;
            d.offset = std::strtoull(w[1].c_str(), &end, 10);
            if (w[1].empty() || w[1][0] == '-' || end == nullptr || *end != '\0' || d.offset > kMaxResourceSize)
                return fail("offset is a byte count up to 4294967295");
        }
        else if (directive == "dependency" && w.size() == 2)
            d.dependencies.push_back(w[1]);
        else if (directive == "script" && (w.size() == 3 || w.size() == 4))
            d.scripts.push_back({w[1], w[2], w.size() == 4 ? w[3] : std::string()});
        else if (directive == "resource" && w.size() == 3)
        {
            BundleArchiveFile resource;
            resource.name = w[1].c_str();
            resource.serializedFile = false;
            const CoreString path = IsAbsoluteFilePath(w[2].c_str()) ? CoreString(w[2].c_str())
                                                                     : AppendPathName(baseFolder, w[2].c_str());
            if (!ReadResource(path.c_str(), resource.bytes))
                return fail(Format("cannot read %s", path.c_str()).c_str());
            d.resources.push_back(resource);
        }
        else if (directive == "main" && w.size() == 2)
            d.main = w[1];
        else if (directive == "manifest-entry" && w.size() >= 3)
        {
            if (!IsHexHash(w[2]))
                return fail("a manifest entry's hash is 32 hexadecimal digits");
            d.manifest.push_back({w[1], HexToHash128(w[2].c_str(), 32), {w.begin() + 3, w.end()}, number});
        }
        else
            return fail(Format("unknown directive or wrong word count: %s", directive.c_str()).c_str());
    }
    for (const Description::ManifestEntry& entry : d.manifest)
        for (const std::string& dependency : entry.dependencies)
        {
            number = entry.line;
            bool listed = false;
            for (const Description::ManifestEntry& other : d.manifest)
                listed = listed || other.name == dependency;
            if (!listed)
                return fail(Format("dependency %s is no manifest entry", dependency.c_str()).c_str());
        }
    number = 0;
    if (d.name.empty())
        return fail("no bundle name");
    if (d.file.empty())
        d.file = "CAB-" + d.name;
    return true;
}
} // namespace

bool WriteAssetBundleFromDescription(const CoreString& text, const CoreString& baseFolder,
                                     const CoreString& archivePath, CoreString& error)
{
    Description d;
    if (!Parse(text, baseFolder, d, error))
        return false;
    AssetBundle* bundle = static_cast<AssetBundle*>(
        ProduceObject(AssetBundle::GetClassType(), AssetBundle::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
    bundle->SetName(d.name.c_str());
    bundle->m_AssetBundleName.AssignText(d.name.c_str(), kMemString);
    bundle->m_ExplicitDataLayout = d.explicitLayout;
    for (const std::string& dependency : d.dependencies)
        bundle->m_Dependencies.emplace_back().AssignText(dependency.c_str(), kMemString);
    std::vector<Object*> assets;
    bool mainFound = d.main.empty();
    for (const Description::Script& script : d.scripts)
    {
        MonoScript* asset = static_cast<MonoScript*>(
            ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemDefault, kCreateObjectDefault));
        asset->SetName(script.className.c_str());
        asset->SetClassName(script.className.c_str());
        asset->SetNamespace(script.nameSpace.c_str());
        const int32_t slice = static_cast<int32_t>(bundle->m_PreloadTable.size());
        bundle->m_PreloadTable.push_back(PPtr<Object>(asset->GetInstanceID()));
        const AssetInfo info{slice, 1, PPtr<Object>(asset->GetInstanceID())};
        // Stored paths are lower-case unless the layout is explicit, as lookups expect them.
        CoreString path(script.path.c_str());
        if (!d.explicitLayout)
            path = ToLower(path);
        bundle->m_Container.emplace(path, info);
        if (script.path == d.main)
        {
            bundle->m_MainAsset = info;
            mainFound = true;
        }
        assets.push_back(asset);
    }
    if (!d.manifest.empty())
    {
        AssetBundleManifest* manifest = static_cast<AssetBundleManifest*>(ProduceObject(
            AssetBundleManifest::GetClassType(), AssetBundleManifest::GetClassType(), 0, kMemDefault,
            kCreateObjectDefault));
        manifest->SetName("AssetBundleManifest");
        for (size_t i = 0; i < d.manifest.size(); ++i)
        {
            const int32_t index = static_cast<int32_t>(i);
            manifest->m_Names.emplace_back(index, SharedConstString());
            manifest->m_Names.back().second.AssignText(d.manifest[i].name.c_str(), kMemString);
            AssetBundleInfo info;
            info.AssetBundleHash = d.manifest[i].hash;
            for (const std::string& dependency : d.manifest[i].dependencies)
                for (size_t j = 0; j < d.manifest.size(); ++j)
                    if (d.manifest[j].name == dependency)
                    {
                        info.AssetBundleDependencies.push_back(static_cast<int32_t>(j));
                        break;
                    }
            manifest->m_Infos.emplace_back(index, std::move(info));
        }
        const int32_t slice = static_cast<int32_t>(bundle->m_PreloadTable.size());
        bundle->m_PreloadTable.push_back(PPtr<Object>(manifest->GetInstanceID()));
        bundle->m_Container.emplace(CoreString("assetbundlemanifest"),
                                    AssetInfo{slice, 1, PPtr<Object>(manifest->GetInstanceID())});
        assets.push_back(manifest);
    }
    bool written = false;
    if (!mainFound)
        error = Format("main asset %s is not a script path", d.main.c_str());
    else
    {
        // Embedded at an offset: the archive is written beside the output, then packed after the filler bytes.
        const CoreString archiveOnly = d.offset == 0 ? archivePath : archivePath + ".archive";
        written = WriteAssetBundleArchive(archiveOnly, d.file.c_str(), *bundle, assets, d.resources, d.compression);
        if (written && d.offset != 0)
        {
            written = EmbedBundleArchiveAtOffset(archiveOnly, archivePath, d.offset, 0);
            DeleteFileOrDirectory(archiveOnly);
        }
        if (!written)
            error = Format("could not write %s", archivePath.c_str());
    }
    for (Object* asset : assets)
        DeleteObject(asset);
    DeleteObject(bundle);
    return written;
}
