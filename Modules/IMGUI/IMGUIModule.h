// The immediate-mode GUI module's implementation of its core interface: the managed GUIStyle class from the
// module's class handles, and the native style records that managed-field serialization reads and assigns.
#pragma once

#include "Runtime/BaseClasses/IMGUIModuleInterface.h"

class IMGUIModule : public IMGUIModuleInterface
{
public:
    virtual ~IMGUIModule() = default;

    ManagedClass* GetGUIStyleClass() override;
    GUIStyle* CreateGUIStyle() override;
    void DestroyGUIStyle(GUIStyle* style) override;
    void AssignGUIStyle(GUIStyle& destination, const GUIStyle& source) override;
    void ReadGUIStyle(BinaryReadSerializer& reader, GUIStyle& style) override;
    void ReadGUIStyle(SwappedBinaryReadSerializer& reader, GUIStyle& style) override;
};
