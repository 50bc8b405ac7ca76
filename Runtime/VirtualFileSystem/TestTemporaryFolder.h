// Test helper: a fresh temporary folder (under $TOLVO_TEST_TMP, else /tmp) that is the engine's current
// directory while the fixture lives, with HOME and the XDG folder variables pointed into it so tests never
// touch the real home, cache or config folders. Everything is put back and removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/LocalFileSystemHandler.h"

class TestTemporaryFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = getenv("TOLVO_TEST_TMP");
        std::string root = base != nullptr && base[0] != '\0' ? base : "/tmp";
        std::filesystem::create_directories(root);
        std::string pattern = root + "/tolvo-files-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        m_Root = pattern;
        std::filesystem::create_directories(m_Root + "/home");
        SetVariable("HOME", m_Root + "/home");
        SetVariable("XDG_DATA_HOME", m_Root + "/xdg-data");
        SetVariable("XDG_CACHE_HOME", m_Root + "/xdg-cache");
        SetVariable("XDG_CONFIG_HOME", m_Root + "/xdg-config");
        GetFileSystem().GetLocalHandler()->ForgetCachedFolders();
        m_PreviousCurrentDirectory = std::string(GetFileSystem().GetCurrentDirectory().c_str());
        GetFileSystem().SetCurrentDirectory(CoreString(m_Root.c_str()));
    }

    void TearDown() override
    {
        GetFileSystem().SetCurrentDirectory(CoreString(m_PreviousCurrentDirectory.c_str()));
        for (auto it = m_SavedVariables.rbegin(); it != m_SavedVariables.rend(); ++it)
        {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
        GetFileSystem().GetLocalHandler()->ForgetCachedFolders();
        if (!m_Root.empty())
        {
            // Make read-only folders writable again so everything can go.
            std::error_code error;
            for (auto& item : std::filesystem::recursive_directory_iterator(m_Root, error))
            {
                if (item.is_directory() && !item.is_symlink())
                    std::filesystem::permissions(item.path(), std::filesystem::perms::owner_all,
                                                 std::filesystem::perm_options::add, error);
            }
            std::filesystem::remove_all(m_Root, error);
        }
    }

    // Sets a variable for this test only (the first value is restored at tear-down); null unsets it.
    void SetVariable(const std::string& name, const std::optional<std::string>& value)
    {
        bool saved = false;
        for (auto& item : m_SavedVariables)
            saved = saved || item.first == name;
        if (!saved)
        {
            const char* old = getenv(name.c_str());
            m_SavedVariables.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
        GetFileSystem().GetLocalHandler()->ForgetCachedFolders();
    }

    std::string Path(const std::string& relative) const { return m_Root + "/" + relative; }
    CoreString CorePath(const std::string& relative) const { return CoreString(Path(relative).c_str()); }

    static void WriteText(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_Root;

private:
    std::string m_PreviousCurrentDirectory;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_SavedVariables;
};
