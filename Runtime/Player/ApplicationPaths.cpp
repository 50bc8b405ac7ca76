#include "Runtime/Player/ApplicationPaths.h"

#include <sys/stat.h>

#include <cstring>

#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"
#include "Runtime/VirtualFileSystem/UserFolders.h"

namespace
{
Mutex s_NamesMutex;
CoreString* s_CompanyName = nullptr;
CoreString* s_ProductName = nullptr;

bool IsSafeNameCharacter(unsigned char c)
{
    return c < 0x80 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        (c >= '\t' && c <= '\r'));
}

CoreString StoredName(CoreString* name) { return name != nullptr ? *name : CoreString(); }

bool IsExistingFolder(const CoreString& name)
{
    if (name.empty())
        return false;
    const CoreString dataFolder = GetDataFolder();
    CoreString path(name);
    if (!dataFolder.empty() && name[0] != '/')
    {
        path = dataFolder;
        if (path.back() != '/')
            path.push_back('/');
        path.append(name);
    }
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
} // namespace

void SetApplicationCompanyAndProductName(const CoreString& company, const CoreString& product)
{
    Mutex::AutoLock lock(s_NamesMutex);
    if (s_CompanyName == nullptr)
    {
        s_CompanyName = new CoreString();
        s_ProductName = new CoreString();
    }
    *s_CompanyName = company;
    *s_ProductName = product;
}

void SanitizeApplicationName(CoreString& name, int form)
{
    if (name.empty())
        return;
    const CoreString original(name);
    char* text = name.data();
    const uint32_t size = name.size();
    for (uint32_t i = 0; i < size; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(original[i]);
        if (form == 0)
        {
            // Every test sees the character as it was: the one after an unsafe character becomes '_'.
            if (i + 1 < size && !IsSafeNameCharacter(c))
                text[i + 1] = '_';
        }
        else if (form == 1)
        {
            if (!IsSafeNameCharacter(c))
                text[i] = '_';
        }
        else if (c == '\0' || std::strchr("\\%:\"*<>|./?", c) != nullptr)
            text[i] = '_';
    }
}

namespace
{
void CompanyAndProduct(CoreString& company, CoreString& product)
{
    if (const PlayerSettings* player = GetPlayerSettingsOrNull())
    {
        company = player->GetCompanyName();
        product = player->GetProductName();
        return;
    }
    Mutex::AutoLock lock(s_NamesMutex);
    company = StoredName(s_CompanyName);
    product = StoredName(s_ProductName);
}

bool LeavesItsFolder(const CoreString& name)
{
    return name == "." || name == ".." || std::strchr(name.c_str(), '/') != nullptr;
}

CoreString PerGameFolder(const CoreString& root)
{
    if (root.empty())
        return CoreString();
    CoreString folder;
    if (FindCompanyProductFolder(root, folder))
        return folder;
    return CreateDirectoryRecursive(folder) ? folder : CoreString();
}
} // namespace

CoreString GetCompanyProductPath(int form)
{
    CoreString company, product;
    CompanyAndProduct(company, product);
    SanitizeApplicationName(company, form);
    if (form != 2)
        SanitizeApplicationName(product, form);
    return company + "/" + product;
}

bool FindCompanyProductFolder(const CoreString& root, CoreString& out)
{
    for (int form = 0; form < 3; ++form)
    {
        if (form == 2)
        {
            CoreString company, product;
            CompanyAndProduct(company, product);
            if (LeavesItsFolder(product))
                continue;
        }
        const CoreString candidate = AppendPathName(root, GetCompanyProductPath(form));
        if (IsDirectoryCreated(candidate))
        {
            out = candidate;
            return true;
        }
    }
    out = AppendPathName(root, GetCompanyProductPath(3));
    return false;
}

CoreString GetDataPath() { return GetDataFolder(); }
CoreString GetPersistentDataPath() { return PerGameFolder(GetUserConfigFolder()); }
CoreString GetTemporaryCachePath() { return PerGameFolder(GetUserCacheFolder()); }

CoreString GetCompanyProductCacheName(int form)
{
    CoreString company, product;
    CompanyAndProduct(company, product);
    SanitizeApplicationName(company, form);
    if (form != 2)
        SanitizeApplicationName(product, form);
    company.append(product);
    return company;
}

CoreString FindCompanyProductCacheName()
{
    for (int form = 0; form < 2; ++form)
    {
        const CoreString name = GetCompanyProductCacheName(form);
        if (IsExistingFolder(name))
            return name;
    }
    return GetCompanyProductCacheName(3);
}

CoreString GetDefaultCacheName() { return FindCompanyProductCacheName(); }
