// `BehaviourManager`: the per-phase registry of enabled behaviours (Update, FixedUpdate, LateUpdate). Nodes are
// kept in lists per execution order; a pass calls them in ascending order and, within an order, in
// registration order, and stays correct while behaviours are added or removed from inside their calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class Behaviour;

// An intrusive list node embedded in a behaviour, one per manager it uses. A null prev means unlinked.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    explicit BehaviourListNode(Behaviour* behaviour = nullptr) : owner(behaviour) {}
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;
    ~BehaviourListNode() { Unlink(); }

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();
};

// A circular list head around a sentinel node without owner; an empty head's sentinel points to itself.
struct BehaviourListHead
{
    BehaviourListNode sentinel;

    BehaviourListHead() { sentinel.prev = sentinel.next = &sentinel; }
    // Nodes still linked are released (their pointers cleared), never left pointing at a freed head.
    ~BehaviourListHead() { ReleaseAll(); }
    BehaviourListHead(const BehaviourListHead&) = delete;
    BehaviourListHead& operator=(const BehaviourListHead&) = delete;

    bool IsEmpty() const { return sentinel.next == &sentinel; }
    BehaviourListNode* First() const { return sentinel.next; }
    void PushBack(BehaviourListNode& node);
    // Moves every node of other, in order, to the end of this list.
    void SpliceBack(BehaviourListHead& other);
    void ReleaseAll();
};

class BehaviourManager
{
public:
    BehaviourManager() = default;
    virtual ~BehaviourManager();
    BehaviourManager(const BehaviourManager&) = delete;
    BehaviourManager& operator=(const BehaviourManager&) = delete;

    // One pass: integrate the pending lists, then call every registered behaviour's phase operation.
    virtual void Update() = 0;

    // Appends the node (unlinked first) to the pending list of the order.
    void AddBehaviour(BehaviourListNode& node, int32_t executionOrder);
    // Unlinks the node when linked; the order's entry stays.
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves every pending list to the tail of its active list.
    void IntegrateLists();

    // Number of execution orders that have an entry (entries live until the manager goes).
    size_t GetExecutionOrderCount() const { return m_Lists.size(); }

protected:
    struct Lists
    {
        BehaviourListHead* active;
        BehaviourListHead* pending;
    };
    typedef std::map<int32_t, Lists> ListMap;

    // Walks the orders as the pass describes, calling phase(behaviour) for each node.
    template <class Phase>
    void CommonUpdate(Phase phase);

    ListMap m_Lists;
};

template <class Phase>
void BehaviourManager::CommonUpdate(Phase phase)
{
    IntegrateLists();
    // Successors are taken from the current entry, so an order inserted during the pass is still visited.
    for (ListMap::iterator it = m_Lists.begin(); it != m_Lists.end(); ++it)
    {
        BehaviourListHead local;
        local.SpliceBack(*it->second.active);
        while (!local.IsEmpty())
        {
            BehaviourListNode* node = local.First();
            node->Unlink();
            it->second.active->PushBack(*node);
            phase(*node->owner);
        }
    }
}

BehaviourManager& GetUpdateBehaviourManager();
BehaviourManager& GetFixedUpdateBehaviourManager();
BehaviourManager& GetLateUpdateBehaviourManager();

// The three global managers (Behaviour's class callbacks create and destroy them).
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
bool BehaviourManagersExist();
