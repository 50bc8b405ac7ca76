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
    void RegisterGUIBehaviour(BehaviourListNode& node) override;
    int32_t GetGUITargetMask(ManagedClass* scriptClass) override;
    // So far the call itself: OnGUI on the behaviour's instance (the layout passes come with the GUI code).
    int32_t RunOnGUI(int32_t pass, void* guiState, int32_t a, int32_t b, ManagedMethod* onGUI,
                     int32_t behaviour) override;

    BehaviourListHead& GetGUIBehaviours() { return m_GUIBehaviours; }

private:
    BehaviourListHead m_GUIBehaviours;
};
