// Test support for the loading tests that read real serialized files: a temporary folder, the object model
// with the serialized-file test classes, files written by the fixture writer and unloaded afterwards.
#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Serialize/SerializedFileTestSupport.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

class LoadingFileTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        EnsureSerializedFileTests();
        AwakeLog().clear();
    }
    void TearDown() override
    {
        SerializedObjectManager& manager = GetSerializedObjectManager();
        manager.IntegrateAllPendingObjects();
        for (const CoreString& path : m_Paths)
        {
            std::set<InstanceID> loaded;
            manager.CollectLoadedInstanceIDsOfFile(path, loaded);
            for (InstanceID id : loaded)
                DeleteObject(FindInstanceIDInObjectMap(id));
            manager.UnloadFile(path, true);
        }
        TestTemporaryFolder::TearDown();
    }

    // Writes the objects (local identifiers 1, 2, ... in order) to a file of the temporary folder, deletes
    // them and returns the file's path.
    CoreString WriteObjects(const std::string& file, const std::vector<Object*>& objects)
    {
        const CoreString path = CorePath(file);
        SerializedFileWriter writer(path);
        for (size_t i = 0; i < objects.size(); ++i)
            writer.AddObject(*objects[i], static_cast<int64_t>(i) + 1);
        EXPECT_TRUE(writer.WriteToFile(path));
        for (Object* object : objects)
            DeleteObject(object);
        m_Paths.push_back(path);
        return path;
    }
    // count FileTestAssets named <file>0, <file>1, ...
    CoreString WriteAssets(const std::string& file, int count)
    {
        std::vector<Object*> objects;
        for (int i = 0; i < count; ++i)
            objects.push_back(MakeTestObject<FileTestAsset>(Format("%s%d", file.c_str(), i).c_str()));
        return WriteObjects(file, objects);
    }
    InstanceID IDOf(const CoreString& path, int64_t localIdentifier)
    {
        return GetSerializedObjectManager().PathAndLocalIDToInstanceID(path, localIdentifier);
    }

    std::vector<CoreString> m_Paths;
};
