// The immediate-mode GUI module's interface as the core reaches it (GetIMGUIModuleInterface; null while the
// module is absent). Only the operations the core calls so far are declared; the module implements them.
// Managed-field serialization holds GUI styles through it without knowing the record's layout.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Mono/ManagedHandles.h"

class GUIStyle;
class BinaryReadSerializer;
class SwappedBinaryReadSerializer;

class IMGUIModuleInterface
{
public:
    // The managed GUIStyle class (first instance field: the native record); null while it is not loaded.
    virtual ManagedClass* GetGUIStyleClass() = 0;
    // A record with the style defaults, and its release.
    virtual GUIStyle* CreateGUIStyle() = 0;
    virtual void DestroyGUIStyle(GUIStyle* style) = 0;
    // Copies every field, the name as a string copy.
    virtual void AssignGUIStyle(GUIStyle& destination, const GUIStyle& source) = 0;
    // The stored form of a style in either byte order.
    virtual void ReadGUIStyle(BinaryReadSerializer& reader, GUIStyle& style) = 0;
    virtual void ReadGUIStyle(SwappedBinaryReadSerializer& reader, GUIStyle& style) = 0;

    // Script behaviours with OnGUI: a behaviour's node joins the module's list (unlinked by the behaviour).
    virtual void RegisterGUIBehaviour(BehaviourListNode& node) = 0;
    // The GUI displays a script class draws on (its GUITargetAttribute); 1 when that is unavailable.
    virtual int32_t GetGUITargetMask(ManagedClass* scriptClass) = 0;
    // One OnGUI call in a GUI pass: the pass value, the behaviour's GUI state record, two further values of
    // the pass, the OnGUI method and the behaviour's instance id.
    virtual int32_t RunOnGUI(int32_t pass, void* guiState, int32_t a, int32_t b, ManagedMethod* onGUI,
                             int32_t behaviour) = 0;

protected:
    ~IMGUIModuleInterface() = default;
};
