// The declared messages' statics.
#include "Runtime/BaseClasses/MessageIdentifiers.h"

const Type g_SpriteTilingPropertyChangeRecordType;
const Type g_TilemapChangeRecordType;
const Type g_TilemapTileChangeRecordType;
const Type g_ControllerColliderHitRecordType;

const char kNetworkPlayerClassName[] = "NetworkPlayer";
const char kNetworkDisconnectionClassName[] = "NetworkDisconnection";
const char kNetworkConnectionErrorClassName[] = "NetworkConnectionError";
const char kMasterServerEventClassName[] = "MasterServerEvent";
const char kTerrainChangedFlagsClassName[] = "TerrainChangedFlags";

#define TOLVO_DEFINE_MESSAGE(identifier, name, options, parameter, scriptClass) \
    MessageDescriptor identifier(name, options, parameter, scriptClass);
TOLVO_MESSAGE_LIST(TOLVO_DEFINE_MESSAGE)
#undef TOLVO_DEFINE_MESSAGE
