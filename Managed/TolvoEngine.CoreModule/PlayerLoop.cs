// The player-loop phases as managed types; each entry is a struct nested in its phase.
namespace TolvoEngine.Experimental.PlayerLoop
{
    public struct Initialization {}

    public struct EarlyUpdate
    {
        public struct ClearLines {}
        public struct PollPlayerConnection {}
    }

    public struct Update
    {
        public struct ScriptRunBehaviourUpdate {}
    }
}
