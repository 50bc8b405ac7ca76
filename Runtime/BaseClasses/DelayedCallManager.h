// `DelayedCallManager` (class 98, game-manager slot 8): callbacks bound to an object by InstanceID that run at
// a later time in the player-loop passes their mode selects (delayed destruction, timed script calls, coroutine
// continuations, the deferred start-up of script components). A call whose object is gone is dropped with
// its clean-up.
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/BaseClasses/GameManager.h"

enum DelayedCallMode : int32_t
{
    kFixedStepPass = 1,
    kFramePass = 2,
    kStartupPass = 4,
    kNotBeforeNextFrame = 8,
    kLoadPass = 16,
    kEndOfFramePass = 32,
    kRunWhenCleared = 64
};

// The pass masks of the player loop and of the after-load clean-up.
enum : int32_t
{
    kDelayedCallFixedStepMask = 1,
    kDelayedCallFrameMask = 2,
    kDelayedCallStartupMask = 4,
    kDelayedCallLoadMask = 16,
    kDelayedCallEndOfFrameMask = 32,
    kDestroyObjectDelayedMode = kFixedStepPass | kFramePass | kRunWhenCleared
};

// Smallest repeat rate kept: a non-zero rate below it (or negative) is raised to it, so that a repeating call's
// due time always moves forward and one pass cannot rerun it without end.
inline constexpr float kMinimumDelayedCallRepeatRate = 0.001f;
extern const char* const kDelayedCallNotFiniteMessage;

class DelayedCallManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)

    // Returns 1 when the clean-up should run after a non-repeating call.
    typedef int (*DelayedCallback)(Object* object, void* userData);
    typedef void (*CleanupUserData)(void* userData);
    typedef bool (*ShouldCancelCall)(void* callUserData, void* matchData);

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;
    static void RegisterClass(const char* module);

    void CleanupBeforeDestroy() override;

    // Schedules one call; a delay or repeat rate that is not a finite number is refused with an error (false).
    bool CallDelayed(DelayedCallback callback, InstanceID object, float delay, void* userData, float repeatRate,
                     CleanupUserData cleanup, int32_t mode);
    void CancelCallDelayed(InstanceID object, DelayedCallback callback, ShouldCancelCall match, void* matchData);
    void CancelCallDelayedByCallbacks(InstanceID object, DelayedCallback a, DelayedCallback b);
    bool HasDelayedCall(InstanceID object, DelayedCallback callback, ShouldCancelCall match, void* matchData) const;
    // Runs the due calls of the given modes; the manager's plain per-frame Update stays the base's.
    using GameManager::Update;
    void Update(int32_t modeMask);
    void ClearAll();

    size_t GetCallCount() const { return m_Calls.size(); }

private:
    struct DelayedCall
    {
        int32_t frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCallback callback;
        CleanupUserData cleanup;
        InstanceID object;
        int32_t mode;
        int32_t updateStamp;
    };
    typedef std::multimap<double, DelayedCall> Container;

    // Removes an entry, first moving the running pass's next entry past it.
    void Remove(Container::iterator it);
    // Removes every call of the object that matches, running each clean-up after its removal.
    template <class Matches>
    void CancelMatching(InstanceID object, Matches matches);

    Container m_Calls;
    Container::iterator m_NextEntry;
    int32_t m_UpdateCount = 0;
};

DelayedCallManager* GetDelayedCallManager();

// Destroys the object through DestroyObjectImmediate after the delay; a null object is scheduled under id 0,
// which never resolves.
void DestroyObjectDelayed(Object* object, float delay);
