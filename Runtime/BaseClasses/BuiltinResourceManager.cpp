#include "Runtime/BaseClasses/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializedObjectManager.h"

const char* const kBuiltinResourcesPath = "Library/tolvo default resources";
const char* const kBuiltinResourceLoadFailedPrefix = "The resource ";
const char* const kBuiltinResourceLoadFailedSuffix = " could not be loaded from the resource file!";

const BuiltinResourceRow kBuiltinResourceTable[] = {
    {17, "Internal-ErrorShader.shader", "Shader", "Hidden/InternalErrorShader"},
    {68, "Internal-Clear.shader", "Shader", "Hidden/InternalClear"},
    {69, "Internal-Colored.shader", "Shader", "Hidden/Internal-Colored"},
    {10001, "Soft.psd", "Texture2D", nullptr},
    {10100, "Arial.ttf", "Material", nullptr},
    {10101, "Font.shader", "Shader", "GUI/Text Shader"},
    {10102, "Arial.ttf", "Font", nullptr},
    {10103, "Arial.ttf", "Texture2D", nullptr},
    {10202, "Cube.fbx", "Mesh", nullptr},
    {10206, "New-Cylinder.fbx", "Mesh", nullptr},
    {10207, "New-Sphere.fbx", "Mesh", nullptr},
    {10208, "New-Capsule.fbx", "Mesh", nullptr},
    {10209, "New-Plane.fbx", "Mesh", nullptr},
    {10210, "Quad.fbx", "Mesh", nullptr},
    {10211, "icosphere.fbx", "Mesh", nullptr},
    {10212, "icosahedron.fbx", "Mesh", nullptr},
    {10213, "pyramid.fbx", "Mesh", nullptr},
    {10200, "Sphere.fbx", "Mesh", nullptr},
    {10203, "Cylinder.fbx", "Mesh", nullptr},
    {10204, "Plane.fbx", "Mesh", nullptr},
    {10205, "Capsule.fbx", "Mesh", nullptr},
    {10401, "EscToExit_back.png", "Texture2D", nullptr},
    {10402, "EscToExit_text.png", "Texture2D", nullptr},
    {10411, "WarningSign.psd", "Texture2D", nullptr},
    {10403, "TolvoSplash-cube.png", "Texture2D", nullptr},
    {10404, "TolvoSplash-cube.png", "Sprite", nullptr},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour", nullptr},
    {11001, "GameSkin/box.png", "Texture2D", nullptr},
    {11002, "GameSkin/button active.png", "Texture2D", nullptr},
    {11003, "GameSkin/button hover.png", "Texture2D", nullptr},
    {11004, "GameSkin/button on hover.png", "Texture2D", nullptr},
    {11005, "GameSkin/button on.png", "Texture2D", nullptr},
    {11006, "GameSkin/button.png", "Texture2D", nullptr},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D", nullptr},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D", nullptr},
    {11009, "GameSkin/horizontalslider.png", "Texture2D", nullptr},
    {11010, "GameSkin/slider thumb active.png", "Texture2D", nullptr},
    {11011, "GameSkin/slider thumb.png", "Texture2D", nullptr},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D", nullptr},
    {11013, "GameSkin/toggle active.png", "Texture2D", nullptr},
    {11014, "GameSkin/toggle hover.png", "Texture2D", nullptr},
    {11015, "GameSkin/toggle on hover.png", "Texture2D", nullptr},
    {11016, "GameSkin/toggle on.png", "Texture2D", nullptr},
    {11017, "GameSkin/toggle on active.png", "Texture2D", nullptr},
    {11018, "GameSkin/toggle.png", "Texture2D", nullptr},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D", nullptr},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D", nullptr},
    {11021, "GameSkin/verticalslider.png", "Texture2D", nullptr},
    {11022, "GameSkin/window on.png", "Texture2D", nullptr},
    {11023, "GameSkin/window.png", "Texture2D", nullptr},
    {11024, "GameSkin/textfield.png", "Texture2D", nullptr},
    {11025, "GameSkin/textfield on.png", "Texture2D", nullptr},
    {11026, "GameSkin/textfield hover.png", "Texture2D", nullptr},
    {11981, "VisualContainerAsset", "MonoScript", nullptr},
    {11982, "IMGUIContainerAsset", "MonoScript", nullptr},
    {11983, "ButtonAsset", "MonoScript", nullptr},
    {11984, "ImageAsset", "MonoScript", nullptr},
    {11985, "LabelAsset", "MonoScript", nullptr},
    {11986, "PanelAsset", "MonoScript", nullptr},
    {11987, "RepeatButtonAsset", "MonoScript", nullptr},
    {11988, "ScrollerAsset", "MonoScript", nullptr},
    {11989, "ScrollerButtonAsset", "MonoScript", nullptr},
    {11990, "ScrollViewAsset", "MonoScript", nullptr},
    {11991, "SliderAsset", "MonoScript", nullptr},
    {11992, "TextFieldAsset", "MonoScript", nullptr},
    {11993, "ToggleAsset", "MonoScript", nullptr},
    {11994, "TemplateAsset", "MonoScript", nullptr},
    {11996, "VisualTreeAsset", "MonoScript", nullptr},
    {11997, "StyleSheet", "MonoScript", nullptr},
    {11998, "DeveloperConsole", "MonoScript", nullptr},
    {12001, "GUISkin", "MonoScript", nullptr},
    {15000, "VR/TolvoSplash-HolographicTrackingLoss.png", "Texture2D", nullptr},
    {13312, "Tile", "MonoScript", nullptr},
    {13313, "TileBase", "MonoScript", nullptr},
    {17000, "internalskinning.compute", "ComputeShader", nullptr},
};
const size_t kBuiltinResourceTableSize = sizeof(kBuiltinResourceTable) / sizeof(kBuiltinResourceTable[0]);

namespace
{
const char* const kSoftPsdName = "Soft.psd";

// By name (as strcmp), then by persistent class id; an entry without a class first.
bool EntryLess(const char* nameA, const Type* typeA, const char* nameB, const Type* typeB)
{
    const int order = std::strcmp(nameA, nameB);
    if (order != 0)
        return order < 0;
    if (typeA == nullptr || typeB == nullptr)
        return typeA == nullptr && typeB != nullptr;
    return typeA->GetPersistentTypeID() < typeB->GetPersistentTypeID();
}

void ReportLoadFailure(const CoreString& name)
{
    CoreString message(kBuiltinResourceLoadFailedPrefix);
    message += name;
    message += kBuiltinResourceLoadFailedSuffix;
    ErrorString(message.c_str());
}
} // namespace

InstanceID BuiltinResourceManager::RegisterResource(int64_t localIdentifier, const char* name, const Type* type)
{
    const InstanceID id = GetSerializedObjectManager().PathAndLocalIDToInstanceID(m_ResourceFilePath, localIdentifier);
    m_Entries.push_back({name, type, localIdentifier, id});
    return id;
}

InstanceID BuiltinResourceManager::RegisterShader(int64_t localIdentifier, const char* name, const char* shaderName,
                                                  const Type* type)
{
    (void)shaderName;
    return RegisterResource(localIdentifier, name, type);
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourceFilePath = kBuiltinResourcesPath;
    m_Registered = true;
    for (size_t i = 0; i < kBuiltinResourceTableSize; ++i)
    {
        const BuiltinResourceRow& row = kBuiltinResourceTable[i];
        const Type* type = FindTypeByName(row.className);
        if (row.shaderName != nullptr)
            RegisterShader(row.localIdentifier, row.name, row.shaderName, type);
        else
            RegisterResource(row.localIdentifier, row.name, type);
    }
    std::sort(m_Entries.begin(), m_Entries.end(), [](const BuiltinResourceEntry& a, const BuiltinResourceEntry& b) {
        return EntryLess(a.name, a.type, b.name, b.type);
    });
}

InstanceID BuiltinResourceManager::FindInstanceID(const Type* type, const CoreString& name) const
{
    auto found = std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                                  [type](const BuiltinResourceEntry& entry, const CoreString& value) {
                                      return EntryLess(entry.name, entry.type, value.c_str(), type);
                                  });
    if (found == m_Entries.end() || std::strcmp(found->name, name.c_str()) != 0)
        return 0;
    if (type == nullptr || found->type == nullptr ||
        found->type->GetPersistentTypeID() != type->GetPersistentTypeID())
        return 0;
    return found->instanceID;
}

Object* BuiltinResourceManager::GetResource(const Type* type, const CoreString& name)
{
    if (!m_Registered && !(name.size() == std::strlen(kSoftPsdName) && name == kSoftPsdName))
        return nullptr;
    const InstanceID id = FindInstanceID(type, name);
    if (id != 0)
    {
        Object* object = FindInstanceIDInObjectMap(id);
        if (object == nullptr)
            object = LoadObjectForInstanceID(id);
        if (object != nullptr && object->IsDerivedFrom(type))
            return object;
    }
    ReportLoadFailure(name);
    return nullptr;
}

std::vector<Object*> BuiltinResourceManager::GetAllResources()
{
    std::vector<Object*> out;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const BuiltinResourceEntry entry = m_Entries[i];
        out.push_back(GetResource(entry.type, CoreString(entry.name)));
    }
    return out;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const BuiltinResourceEntry& entry : m_Entries)
    {
        if (Object* object = FindInstanceIDInObjectMap(entry.instanceID))
            DeleteObject(object);
    }
    m_Entries.clear();
}

BuiltinResourceManager* GetBuiltinResourceManager()
{
    static BuiltinResourceManager s_Manager;
    return &s_Manager;
}

bool& BuiltinResourcesRegisteredFlag()
{
    static bool s_Registered = false;
    return s_Registered;
}
