// The managed side of scene notifications: native scene code calls the Internal_ methods, which raise the
// public events.
using System;

namespace TolvoEngine.SceneManagement
{
    public struct Scene
    {
        internal int m_Handle;
        public int handle { get { return m_Handle; } }
    }

    public enum LoadSceneMode
    {
        Single = 0,
        Additive = 1
    }

    public static partial class SceneManager
    {
        public static event Action<Scene, LoadSceneMode> sceneLoaded;
        public static event Action<Scene> sceneUnloaded;
        public static event Action<Scene, Scene> activeSceneChanged;

        static void Internal_SceneLoaded(Scene scene, LoadSceneMode mode)
        {
            if (sceneLoaded != null)
                sceneLoaded(scene, mode);
        }

        static void Internal_SceneUnloaded(Scene scene)
        {
            if (sceneUnloaded != null)
                sceneUnloaded(scene);
        }

        static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)
        {
            if (activeSceneChanged != null)
                activeSceneChanged(previousActiveScene, newActiveScene);
        }
    }
}
