// The engine's declared messages, written once as a table. Parameters that are engine classes are named and
// resolved when the message table is built; the others point at pseudo types or at record identities.
#pragma once

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/TypeRegistry.h"

// Identities of native records passed with some messages (never registered).
extern const Type g_SpriteTilingPropertyChangeRecordType;
extern const Type g_TilemapChangeRecordType;
extern const Type g_TilemapTileChangeRecordType;
extern const Type g_ControllerColliderHitRecordType;

#define TOLVO_NONE nullptr
#define TOLVO_CLASS(name) MessageDescriptor::ByClassName{name}

// X(identifier, name, options, parameter, script parameter class name)
#define TOLVO_MESSAGE_LIST(X)                                                                                    \
    X(kOnLayersChanged, "OnLayersChanged", 0, TOLVO_NONE, nullptr)                                              \
    X(kOnCullSceneChanged, "OnCullSceneChanged", 0, TOLVO_NONE, nullptr)                                        \
    X(kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, TOLVO_NONE, nullptr)                                  \
    X(kOnDidModifyMesh, "OnDidModifyMesh", 0, TOLVO_NONE, nullptr)                                              \
    X(kOnMeshFilterChanged, "OnMeshFilterChanged", 0, TOLVO_NONE, nullptr)                                      \
    X(kForceRecreateCollider, "ForceRecreateCollider", 0, TOLVO_NONE, nullptr)                                  \
    X(kOnDidModifyMotion, "OnDidModifyMotion", 0, TOLVO_NONE, nullptr)                                          \
    X(kOnDidDeleteMotion, "OnDidDeleteMotion", 0, TOLVO_NONE, nullptr)                                          \
    X(kOnDidModifyAvatar, "OnDidModifyAvatar", 0, TOLVO_NONE, nullptr)                                          \
    X(kOnDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, TOLVO_NONE, nullptr)                  \
    X(kOnDidModifyOverrideClip, "OnDidModifyOverrideClip", 0, TOLVO_NONE, nullptr)                              \
    X(kOnGridDimensionsChanged, "OnGridDimensionsChanged", 0, TOLVO_NONE, nullptr)                              \
    X(kOnDidAddComponent, "OnDidAddComponent", 0, TOLVO_CLASS("Component"), nullptr)                            \
    X(kOnDidRemoveComponent, "OnDidRemoveComponent", 0, TOLVO_CLASS("Component"), nullptr)                      \
    X(kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 0, TOLVO_CLASS("Mesh"), nullptr)                         \
    X(kOnCompositeColliderAdded, "OnCompositeColliderAdded", 0, TOLVO_CLASS("CompositeCollider2D"), nullptr)    \
    X(kOnCompositeColliderRemoved, "OnCompositeColliderRemoved", 0, TOLVO_CLASS("CompositeCollider2D"), nullptr) \
    X(kOnSetPolygon2D, "OnSetPolygon2D", 0, &g_PseudoTypePolygon2D, nullptr)                                     \
    X(kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, &g_PseudoTypeRootMotionData, nullptr)                  \
    X(kOnSpriteTilingPropertyChange, "OnSpriteTilingPropertyChange", 0, &g_SpriteTilingPropertyChangeRecordType,  \
      nullptr)                                                                                                   \
    X(kOnTilemapChanged, "OnTilemapChanged", 0, &g_TilemapChangeRecordType, nullptr)                             \
    X(kOnTilemapTilePreChange, "kOnTilemapTilePreChange", 0, &g_TilemapTileChangeRecordType, nullptr)           \
    X(kOnTilemapTileChanged, "kOnTilemapTileChanged", 0, &g_TilemapTileChangeRecordType, nullptr)               \
    X(kOnBecameVisible, "OnBecameVisible", 1, TOLVO_NONE, nullptr)                                              \
    X(kOnBecameInvisible, "OnBecameInvisible", 1, TOLVO_NONE, nullptr)                                          \
    X(kOnParticleTrigger, "OnParticleTrigger", 1, TOLVO_NONE, nullptr)                                          \
    X(kOnParticleSystemStopped, "OnParticleSystemStopped", 1, TOLVO_NONE, nullptr)                              \
    X(kOnApplicationQuit, "OnApplicationQuit", 1, TOLVO_NONE, nullptr)                                          \
    X(kOnConnectedToServer, "OnConnectedToServer", 1, TOLVO_NONE, nullptr)                                      \
    X(kOnBeforeTransformParentChanged, "OnBeforeTransformParentChanged", 1, TOLVO_NONE, nullptr)                \
    X(kOnTransformParentChanged, "OnTransformParentChanged", 1, TOLVO_NONE, nullptr)                            \
    X(kOnTransformChildrenChanged, "OnTransformChildrenChanged", 1, TOLVO_NONE, nullptr)                        \
    X(kOnRectTransformRemoved, "OnRectTransformRemoved", 1, TOLVO_NONE, nullptr)                                \
    X(kOnRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 1, TOLVO_NONE, nullptr)              \
    X(kOnCanvasGroupChanged, "OnCanvasGroupChanged", 1, TOLVO_NONE, nullptr)                                    \
    X(kOnCanvasHierarchyChanged, "OnCanvasHierarchyChanged", 1, TOLVO_NONE, nullptr)                            \
    X(kOnTriggerEnter, "OnTriggerEnter", 1, TOLVO_CLASS("Collider"), nullptr)                                   \
    X(kOnTriggerExit, "OnTriggerExit", 1, TOLVO_CLASS("Collider"), nullptr)                                     \
    X(kOnTriggerEnter2D, "OnTriggerEnter2D", 1, TOLVO_CLASS("Collider2D"), nullptr)                             \
    X(kOnTriggerExit2D, "OnTriggerExit2D", 1, TOLVO_CLASS("Collider2D"), nullptr)                               \
    X(kOnTriggerStay2D, "OnTriggerStay2D", 1, TOLVO_CLASS("Collider2D"), nullptr)                               \
    X(kOnParticleCollision, "OnParticleCollision", 1, TOLVO_CLASS("GameObject"), nullptr)                       \
    X(kOnJointBreak2D, "OnJointBreak2D", 1, TOLVO_CLASS("Joint2D"), nullptr)                                    \
    X(kOnApplicationPause, "OnApplicationPause", 1, &g_PseudoTypeBool, nullptr)                                 \
    X(kOnApplicationFocus, "OnApplicationFocus", 1, &g_PseudoTypeBool, nullptr)                                 \
    X(kOnJointBreak, "OnJointBreak", 1, &g_PseudoTypeFloat, nullptr)                                            \
    X(kOnLevelWasLoaded, "OnLevelWasLoaded", 1, &g_PseudoTypeInt, nullptr)                                      \
    X(kOnServerInitialized, "OnServerInitialized", 1, &g_PseudoTypeInt, kNetworkPlayerClassName)                \
    X(kOnPlayerConnected, "OnPlayerConnected", 1, &g_PseudoTypeInt, kNetworkPlayerClassName)                    \
    X(kOnPlayerDisconnected, "OnPlayerDisconnected", 1, &g_PseudoTypeInt, kNetworkPlayerClassName)              \
    X(kOnDisconnectedFromServer, "OnDisconnectedFromServer", 1, &g_PseudoTypeInt, kNetworkDisconnectionClassName) \
    X(kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 1, &g_PseudoTypeInt,                     \
      kNetworkDisconnectionClassName)                                                                            \
    X(kOnFailedToConnect, "OnFailedToConnect", 1, &g_PseudoTypeInt, kNetworkConnectionErrorClassName)          \
    X(kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 1, &g_PseudoTypeInt,                   \
      kNetworkConnectionErrorClassName)                                                                          \
    X(kOnMasterServerEvent, "OnMasterServerEvent", 1, &g_PseudoTypeInt, kMasterServerEventClassName)            \
    X(kOnTerrainChanged, "OnTerrainChanged", 1, &g_PseudoTypeInt, kTerrainChangedFlagsClassName)                \
    X(kOnControllerColliderHit, "OnControllerColliderHit", 1, &g_ControllerColliderHitRecordType, nullptr)      \
    X(kOnPreCull, "OnPreCull", 5, TOLVO_NONE, nullptr)                                                          \
    X(kOnPostRender, "OnPostRender", 5, TOLVO_NONE, nullptr)                                                    \
    X(kOnPreRender, "OnPreRender", 5, TOLVO_NONE, nullptr)                                                      \
    X(kOnTriggerStay, "OnTriggerStay", 9, TOLVO_CLASS("Collider"), nullptr)                                     \
    X(kOnCollisionEnter, "OnCollisionEnter", 9, &g_PseudoTypeCollision, nullptr)                                \
    X(kOnCollisionExit, "OnCollisionExit", 9, &g_PseudoTypeCollision, nullptr)                                  \
    X(kOnCollisionStay, "OnCollisionStay", 9, &g_PseudoTypeCollision, nullptr)                                  \
    X(kOnCollisionEnter2D, "OnCollisionEnter2D", 9, &g_PseudoTypeCollision2D, nullptr)                          \
    X(kOnCollisionExit2D, "OnCollisionExit2D", 9, &g_PseudoTypeCollision2D, nullptr)                            \
    X(kOnCollisionStay2D, "OnCollisionStay2D", 9, &g_PseudoTypeCollision2D, nullptr)                            \
    X(kOnDidVelocityChange, "OnDidVelocityChange", 12, &g_PseudoTypeVector3f, nullptr)                          \
    X(kOnWillRenderObject, "OnWillRenderObject", 13, TOLVO_NONE, nullptr)                                       \
    X(kOnAnimatorMove, "OnAnimatorMove", 13, TOLVO_NONE, nullptr)                                               \
    X(kOnAnimatorIK, "OnAnimatorIK", 13, &g_PseudoTypeInt, nullptr)

// Script parameter classes of int parameters (shared texts, compared as pointers).
extern const char kNetworkPlayerClassName[];
extern const char kNetworkDisconnectionClassName[];
extern const char kNetworkConnectionErrorClassName[];
extern const char kMasterServerEventClassName[];
extern const char kTerrainChangedFlagsClassName[];

#define TOLVO_DECLARE_MESSAGE(identifier, name, options, parameter, scriptClass) \
    extern MessageDescriptor identifier;
TOLVO_MESSAGE_LIST(TOLVO_DECLARE_MESSAGE)
#undef TOLVO_DECLARE_MESSAGE

enum : int32_t
{
    kDeclaredMessageCount = 71
};
