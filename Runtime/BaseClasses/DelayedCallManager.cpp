#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <cfloat>
#include <cmath>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GameTimeSource.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(DelayedCallManager)

const char* const kDelayedCallNotFiniteMessage =
    "A delayed call was refused: its delay or repeat rate is not a finite number.";

DelayedCallManager::DelayedCallManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_NextEntry = m_Calls.end();
}

DelayedCallManager::~DelayedCallManager() = default;

void DelayedCallManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<DelayedCallManager>("DelayedCallManager", 98, module, false));
}

void DelayedCallManager::CleanupBeforeDestroy()
{
    ClearAll();
    RemoveFromManagerTable();
}

bool DelayedCallManager::CallDelayed(DelayedCallback callback, InstanceID object, float delay, void* userData,
                                     float repeatRate, CleanupUserData cleanup, int32_t mode)
{
    if (!std::isfinite(delay) || !std::isfinite(repeatRate))
    {
        ErrorString(kDelayedCallNotFiniteMessage);
        return false;
    }
    const GameTimeReading time = ReadGameTime();
    double base = DBL_MAX;
    if ((mode & kFixedStepPass) != 0)
        base = time.fixedTime;
    if ((mode & kFramePass) != 0)
        base = time.frameTime < base ? time.frameTime : base;
    if ((mode & (kFixedStepPass | kFramePass)) == 0)
        base = time.currentTime;

    DelayedCall call;
    call.frame = (mode & kNotBeforeNextFrame) != 0 ? time.frameCount + 1 : -1;
    call.repeat = repeatRate != 0.0f;
    call.repeatRate = call.repeat && repeatRate < kMinimumDelayedCallRepeatRate ? kMinimumDelayedCallRepeatRate
                                                                                 : repeatRate;
    call.userData = userData;
    call.callback = callback;
    call.cleanup = cleanup;
    call.object = object;
    call.mode = mode;
    call.updateStamp = m_UpdateCount;
    // A multimap inserts after the entries with an equal key: equal due times keep their scheduling order.
    m_Calls.emplace(base + static_cast<double>(delay), call);
    return true;
}

void DelayedCallManager::Remove(Container::iterator it)
{
    if (it == m_NextEntry)
        ++m_NextEntry;
    m_Calls.erase(it);
}

template <class Matches>
void DelayedCallManager::CancelMatching(InstanceID object, Matches matches)
{
    for (Container::iterator it = m_Calls.begin(); it != m_Calls.end();)
    {
        Container::iterator current = it++;
        const DelayedCall& call = current->second;
        if (call.object != object || !matches(call))
            continue;
        CleanupUserData cleanup = call.cleanup;
        void* userData = call.userData;
        Remove(current);
        if (cleanup != nullptr)
            cleanup(userData);
    }
}

void DelayedCallManager::CancelCallDelayed(InstanceID object, DelayedCallback callback, ShouldCancelCall match,
                                           void* matchData)
{
    CancelMatching(object, [&](const DelayedCall& call) {
        return call.callback == callback && (match == nullptr || match(call.userData, matchData));
    });
}

void DelayedCallManager::CancelCallDelayedByCallbacks(InstanceID object, DelayedCallback a, DelayedCallback b)
{
    // b may be null, and then matches nothing.
    CancelMatching(object, [&](const DelayedCall& call) {
        return call.callback == a || (b != nullptr && call.callback == b);
    });
}

bool DelayedCallManager::HasDelayedCall(InstanceID object, DelayedCallback callback, ShouldCancelCall match,
                                        void* matchData) const
{
    for (const auto& entry : m_Calls)
    {
        const DelayedCall& call = entry.second;
        if (call.object == object && call.callback == callback &&
            (match == nullptr || match(call.userData, matchData)))
            return true;
    }
    return false;
}

void DelayedCallManager::Update(int32_t modeMask)
{
    const GameTimeReading time = ReadGameTime();
    const double now = time.currentTime;
    const int32_t frame = time.frameCount;
    ++m_UpdateCount;

    Container::iterator it = m_Calls.begin();
    while (it != m_Calls.end() && it->first <= now)
    {
        m_NextEntry = std::next(it);
        DelayedCall& call = it->second;
        if ((call.mode & modeMask) == 0 || call.updateStamp == m_UpdateCount || frame < call.frame)
        {
            it = m_NextEntry;
            continue;
        }
        Object* object = FindInstanceIDInObjectMap(call.object);
        if (object == nullptr)
        {
            CleanupUserData cleanup = call.cleanup;
            void* userData = call.userData;
            Remove(it);
            if (cleanup != nullptr)
                cleanup(userData);
        }
        else if (call.repeat)
        {
            DelayedCall copy = call;
            double due = it->first + static_cast<double>(copy.repeatRate);
            // At due times so large that the rate vanishes in rounding, still move forward by one step.
            if (due <= it->first)
                due = std::nextafter(it->first, DBL_MAX);
            if ((copy.mode & kNotBeforeNextFrame) != 0)
                copy.frame = frame + 1;
            m_Calls.emplace(due, copy);
            Remove(it);
            copy.callback(object, copy.userData);
        }
        else
        {
            DelayedCall copy = call;
            Remove(it);
            if (copy.callback(object, copy.userData) == 1 && copy.cleanup != nullptr)
                copy.cleanup(copy.userData);
        }
        it = m_NextEntry;
    }
    m_NextEntry = m_Calls.end();
}

void DelayedCallManager::ClearAll()
{
    while (!m_Calls.empty())
    {
        Container::iterator it = m_Calls.begin();
        const DelayedCall call = it->second;
        // While the callback runs the entry counts as the pass's next entry, so a cancel from inside moves the
        // mark past it and the entry is not removed twice.
        m_NextEntry = it;
        if ((call.mode & kRunWhenCleared) != 0)
        {
            if (Object* object = FindInstanceIDInObjectMap(call.object))
                call.callback(object, call.userData);
        }
        if (m_NextEntry == it)
        {
            m_NextEntry = m_Calls.end();
            m_Calls.erase(it);
            if (call.cleanup != nullptr)
                call.cleanup(call.userData);
        }
    }
    m_NextEntry = m_Calls.end();
}

DelayedCallManager* GetDelayedCallManager()
{
    return static_cast<DelayedCallManager*>(GetGameManagerByIndex(kDelayedCallManagerSlot));
}

namespace
{
int DestroyDelayedObject(Object* object, void*)
{
    DestroyObjectImmediate(object);
    return 0;
}
} // namespace

void DestroyObjectDelayed(Object* object, float delay)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CallDelayed(&DestroyDelayedObject, object != nullptr ? object->GetInstanceID() : 0, delay, nullptr,
                             0.0f, nullptr, kDestroyObjectDelayedMode);
}
