// The cluster-network module as the core reaches it (GetClusterNetworkModuleInterface; null while the module
// is absent). A cluster node whose two queries both answer false leaves the frame's time to the cluster's
// state synchronisation instead of advancing it itself.
#pragma once

class ClusterNetworkModuleInterface
{
public:
    virtual ~ClusterNetworkModuleInterface() = default;
    // The node is the master (it drives time for the cluster).
    virtual bool IsMasterOfCluster() = 0;
    // The node runs without a cluster (standalone).
    virtual bool IsClusterDisconnected() = 0;
};
