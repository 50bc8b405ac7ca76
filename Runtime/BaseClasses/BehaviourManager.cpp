// The behaviour managers: list operations, registration and the three global per-phase instances.
#include "Runtime/BaseClasses/BehaviourManager.h"

#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/Behaviour.h"

void BehaviourListNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

void BehaviourListHead::PushBack(BehaviourListNode& node)
{
    node.prev = sentinel.prev;
    node.next = &sentinel;
    sentinel.prev->next = &node;
    sentinel.prev = &node;
}

void BehaviourListHead::SpliceBack(BehaviourListHead& other)
{
    if (other.IsEmpty())
        return;
    BehaviourListNode* first = other.sentinel.next;
    BehaviourListNode* last = other.sentinel.prev;
    first->prev = sentinel.prev;
    sentinel.prev->next = first;
    last->next = &sentinel;
    sentinel.prev = last;
    other.sentinel.prev = other.sentinel.next = &other.sentinel;
}

void BehaviourListHead::ReleaseAll()
{
    while (!IsEmpty())
        sentinel.next->Unlink();
}

BehaviourManager::~BehaviourManager()
{
    for (auto& entry : m_Lists)
    {
        TOLVO_DELETE(entry.second.active, kMemBaseObject);
        TOLVO_DELETE(entry.second.pending, kMemBaseObject);
    }
    m_Lists.clear();
}

void BehaviourManager::AddBehaviour(BehaviourListNode& node, int32_t executionOrder)
{
    ListMap::iterator it = m_Lists.find(executionOrder);
    if (it == m_Lists.end())
    {
        Lists lists;
        lists.active = TOLVO_NEW(BehaviourListHead, kMemBaseObject)();
        lists.pending = TOLVO_NEW(BehaviourListHead, kMemBaseObject)();
        it = m_Lists.emplace(executionOrder, lists).first;
    }
    node.Unlink();
    it->second.pending->PushBack(node);
}

void BehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        entry.second.active->SpliceBack(*entry.second.pending);
}

namespace
{
template <void (Behaviour::*kPhase)()>
class PhaseBehaviourManager : public BehaviourManager
{
public:
    void Update() override
    {
        CommonUpdate([](Behaviour& behaviour) { (behaviour.*kPhase)(); });
    }
};

typedef PhaseBehaviourManager<&Behaviour::Update> UpdateManager;
typedef PhaseBehaviourManager<&Behaviour::FixedUpdate> FixedUpdateManager;
typedef PhaseBehaviourManager<&Behaviour::LateUpdate> LateUpdateManager;

BehaviourManager* s_Update = nullptr;
BehaviourManager* s_FixedUpdate = nullptr;
BehaviourManager* s_LateUpdate = nullptr;
} // namespace

BehaviourManager& GetUpdateBehaviourManager()
{
    return *s_Update;
}

BehaviourManager& GetFixedUpdateBehaviourManager()
{
    return *s_FixedUpdate;
}

BehaviourManager& GetLateUpdateBehaviourManager()
{
    return *s_LateUpdate;
}

void CreateBehaviourManagers()
{
    if (s_Update != nullptr)
        return;
    s_Update = TOLVO_NEW(UpdateManager, kMemBaseObject)();
    s_FixedUpdate = TOLVO_NEW(FixedUpdateManager, kMemBaseObject)();
    s_LateUpdate = TOLVO_NEW(LateUpdateManager, kMemBaseObject)();
}

void DestroyBehaviourManagers()
{
    TOLVO_DELETE(s_Update, kMemBaseObject);
    TOLVO_DELETE(s_FixedUpdate, kMemBaseObject);
    TOLVO_DELETE(s_LateUpdate, kMemBaseObject);
    s_Update = s_FixedUpdate = s_LateUpdate = nullptr;
}

bool BehaviourManagersExist()
{
    return s_Update != nullptr;
}
