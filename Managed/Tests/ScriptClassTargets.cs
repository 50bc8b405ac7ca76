// Script classes the script-side tests resolve: a nested class, an abstract and a generic one, a
// ScriptableObject subclass and a game class named like an engine class.
using TolvoEngine;

namespace TolvoTests
{
    public class ScriptOuter : MonoBehaviour
    {
        public class Inner : MonoBehaviour {}
    }

    public abstract class AbstractScript : MonoBehaviour {}

    public class GenericScript<T> : MonoBehaviour {}

    public class ClosedGenericScript : GenericScript<int> {}

    public class SettingsAsset : ScriptableObject {}
}

// Its own namespace, so that the other test classes' "Camera" stays the engine's.
namespace TolvoTests.Game
{
    public class Camera : TolvoEngine.MonoBehaviour {}
}
