// Managed side of the scene, resource and async-operation binding tests: each check calls the public API the
// way a game's script does and describes what came back (or the exception) as one string.
using System;
using System.Collections.Generic;
using TolvoEngine;
using TolvoEngine.SceneManagement;
using Object = TolvoEngine.Object;

namespace TolvoTests
{
    public static class SceneBindingChecks
    {
        static string Describe(Exception e)
        {
            return e.GetType().FullName + ": " + e.Message;
        }

        static string Try(Func<string> call)
        {
            try { return call(); }
            catch (Exception e) { return Describe(e); }
        }

        // A scene by name; null names the default (handle 0) scene.
        static Scene Named(string name)
        {
            return name == null ? default(Scene) : SceneManager.GetSceneByName(name);
        }

        public static string Query(string name)
        {
            Scene s = Named(name);
            return string.Join("|", new object[] { s.IsValid(), s.name ?? "<null>", s.path ?? "<null>", s.guid,
                                                   s.buildIndex, s.rootCount, s.isLoaded, s.loadingState, s.isDirty });
        }

        public static string Rename(string name, string newName)
        {
            return Try(() => { Scene s = Named(name); s.name = newName; return s.name ?? "<null>"; });
        }

        public static string Create(string name)
        {
            return Try(() => SceneManager.CreateScene(name).name);
        }

        public static string At(int index)
        {
            return Try(() => SceneManager.GetSceneAt(index).name);
        }

        public static string ByBuildIndex(int index)
        {
            return Try(() => SceneManager.GetSceneByBuildIndex(index).IsValid().ToString());
        }

        public static string SetActive(string name)
        {
            return Try(() => SceneManager.SetActiveScene(Named(name)) + " " + SceneManager.GetActiveScene().name);
        }

        public static string Merge(string source, string destination)
        {
            return Try(() => { SceneManager.MergeScenes(Named(source), Named(destination)); return "merged"; });
        }

        public static string Move(GameObject go, string scene)
        {
            return Try(() => { SceneManager.MoveGameObjectToScene(go, Named(scene)); return "moved"; });
        }

        public static string Unload(string name, int buildIndex, bool immediately)
        {
            if (!immediately)
                return Try(() => { var operation = SceneManager.UnloadSceneAsync(name); return operation == null ? "no operation" : operation.GetType().Name; });
            return Try(() => (buildIndex == -1 ? SceneManager.UnloadScene(name) : SceneManager.UnloadScene(buildIndex)).ToString());
        }

        public static string LoadAsync(string name)
        {
            var operation = SceneManager.LoadSceneAsync(name, LoadSceneMode.Additive);
            return operation == null ? "no operation" : operation.GetType().Name;
        }

        public static string UnloadScene(string name)
        {
            return Try(() => SceneManager.UnloadScene(Named(name)).ToString());
        }

        // The list after the fill, its backing array prefilled with `filler` `prefill` times.
        public static object RootsInto(string name, int capacity, GameObject filler, int prefill)
        {
            var list = new List<GameObject>(capacity);
            for (int i = 0; i < prefill; ++i)
                list.Add(filler);
            Named(name).GetRootGameObjects(list);
            return list;
        }

        public static int BuildCount() { return SceneManager.sceneCountInBuildSettings; }

        public static string BuildList(string path, int index)
        {
            return SceneUtility.GetBuildIndexByScenePath(path) + " '" + SceneUtility.GetScenePathByBuildIndex(index) + "'";
        }

        // ---- resources ----

        public static object Load(string path, Type type)
        {
            return Resources.Load(path, type);
        }

        public static string LoadError(string path, Type type)
        {
            return Try(() => { Resources.Load(path, type); return "loaded"; });
        }

        public static Object[] LoadAll(string path, Type type)
        {
            return Resources.LoadAll(path, type);
        }

        public static string LoadAllError(string path, Type type)
        {
            return Try(() => { Resources.LoadAll(path, type); return "loaded"; });
        }

        public static string BuiltinError(Type type, string path)
        {
            return Try(() => { Resources.GetBuiltinResource(type, path); return "none"; });
        }

        // Whether every object of the type, hidden ones included, holds the given one; then unloads it as an asset.
        public static bool FindAllThenUnload(Object target)
        {
            bool found = Array.IndexOf(Resources.FindObjectsOfTypeAll(typeof(GameObject)), target) >= 0;
            Resources.UnloadAsset(target);
            return found;
        }

        public static Type TransformType() { return typeof(Transform); }
        public static Type GameObjectType() { return typeof(GameObject); }
        public static Type ObjectType() { return typeof(Object); }

        // ---- async operations ----

        public static string Priority(int value)
        {
            var operation = Resources.LoadAsync("no/such/resource");
            operation.priority = value;
            return operation.priority + " " + operation.allowSceneActivation;
        }

        public static string EmptyHandle()
        {
            var operation = (AsyncOperation)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(AsyncOperation));
            string text = Try(() => operation.isDone.ToString());
            text += " | " + Try(() => { operation.priority = -3; return "set"; });
            return text;
        }
    }
}
