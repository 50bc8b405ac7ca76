// Managed side of the object-family binding tests: scripts that create, find, name, clone, tag and destroy
// objects through the real bindings and describe what they saw, one string per case.
using System;
using System.Collections;
using System.Collections.Generic;
using TolvoEngine;
using Object = TolvoEngine.Object;

namespace TolvoTests
{
    public class ObjectBindingScript : MonoBehaviour
    {
        public int calls;
        public void Ping() { ++calls; }
        public IEnumerator Routine() { ++calls; yield return null; ++calls; }
    }

    namespace Game
    {
        public class Mover : MonoBehaviour {}
    }

    public static class ObjectBindingChecks
    {
        static string Describe(Exception e) { return e.GetType().FullName + ": " + e.Message; }

        static string Try(Func<string> action)
        {
            try { return action(); }
            catch (Exception e) { return Describe(e); }
        }

        static string V(Vector3 v)
        {
            return string.Format(System.Globalization.CultureInfo.InvariantCulture, "({0}, {1}, {2})", v.x, v.y, v.z);
        }

        static GameObject Dead()
        {
            var go = new GameObject("dead");
            Object.DestroyImmediate(go);
            return go;
        }

        // ---- Object ----

        public static int HideFlags(int value)
        {
            var go = new GameObject("flags");
            go.hideFlags = value;
            int stored = go.hideFlags;
            int onTransform = go.transform.hideFlags;
            Object.DestroyImmediate(go);
            return stored == onTransform ? stored : -1000 - onTransform;
        }

        public static string ToStrings()
        {
            var go = new GameObject("Cube");
            var script = (Game.Mover)go.AddComponent(typeof(Game.Mover));
            string text = go.ToString() + " | " + go.transform.ToString() + " | " + script.ToString();
            Object.DestroyImmediate(go);
            text += " | " + go.ToString() + " | " + Object.ToString(null);
            return text;
        }

        public static string NullComparisons()
        {
            var go = new GameObject("compared");
            Transform t = go.transform;
            string text = (go == null) + " " + (go != null) + " " + (bool)go + " " + go.Equals(null) + " " + go.Equals(go) + " " +
                          go.Equals("compared");
            Object.DestroyImmediate(go);
            Object same = go;
            text += " | " + (go == null) + " " + (t == null) + " " + (bool)go + " " + go.Equals(null) + " " +
                    ReferenceEquals(go, null) + " " + (go == t) + " " + (go == same);
            return text;
        }

        public static string DestroyQuietly()
        {
            var dead = Dead();
            Object.Destroy(null);
            Object.Destroy(dead);
            Object.Destroy(dead, 1.0f);
            Object.DestroyImmediate(null);
            Object.DestroyImmediate(dead, true);
            var asset = new GameObject("kept by flag");
            Object.DestroyImmediate(asset, true);
            return "quiet " + asset.HasNativeObject;
        }

        public static string Names()
        {
            var go = new GameObject("first");
            string text = go.name;
            go.name = "second";
            text += " " + go.name + " '" + go.transform.name + "'";
            go.name = null;
            text += " '" + go.name + "'";
            Object.DestroyImmediate(go);
            text += " | " + Try(() => go.name) + " | " + Try(() => { go.name = "x"; return "set"; });
            return text;
        }

        public static string Clones()
        {
            var original = new GameObject("Original");
            original.transform.position = new Vector3 { x = 1, y = 2, z = 3 };
            var parent = new GameObject("Parent");
            parent.transform.position = new Vector3 { x = 10, y = 0, z = 0 };
            var copy = (GameObject)Object.Instantiate(original);
            var placed = (GameObject)Object.Instantiate(original, new Vector3 { x = 5, y = 5, z = 5 }, new Quaternion { w = 1 });
            var under = (GameObject)Object.Instantiate(original, parent.transform, false);
            var underAt = (GameObject)Object.Instantiate(original, new Vector3 { x = 11, y = 0, z = 0 }, new Quaternion { w = 1 }, parent.transform);
            string text = copy.name + " " + V(copy.transform.position) + " | " + placed.name + " " + V(placed.transform.position) +
                          " | " + (under.transform.parent == parent.transform) + " " + V(under.transform.position) +
                          " | " + V(underAt.transform.localPosition);
            var deadParent = Dead();
            text += " | " + Try(() => Object.Instantiate(original, deadParent.transform, true).name);
            text += " | " + Try(() => Object.Instantiate((Object)null).name);
            foreach (var go in new[] { original, parent, copy, placed })
                Object.DestroyImmediate(go);
            return text;
        }

        public static string FindByTypeAndId()
        {
            var a = new GameObject("a");
            var b = new GameObject("b");
            a.AddComponent(typeof(ObjectBindingScript));
            b.AddComponent(typeof(ObjectBindingScript));
            int found = Object.FindObjectsOfType(typeof(ObjectBindingScript)).Length;
            int id = a.GetInstanceID();
            string text = found + " " + Object.DoesObjectWithInstanceIDExist(id) + " " +
                          ReferenceEquals(Object.FindObjectFromInstanceID(id), a);
            Object.DestroyImmediate(a);
            Object.DestroyImmediate(b);
            text += " " + Object.DoesObjectWithInstanceIDExist(id) + " " + (Object.FindObjectFromInstanceID(id) == null) +
                    " " + Object.DoesObjectWithInstanceIDExist(0) + " " + (a.GetInstanceID() == 0);
            return text;
        }

        // Whether the id names an object, then the name of the object found (loaded when it is not in memory).
        public static string ExistsAndLoads(int id)
        {
            bool exists = Object.DoesObjectWithInstanceIDExist(id);
            Object found = Object.FindObjectFromInstanceID(id);
            return exists + " " + (found == null ? "null" : found.name);
        }

        public static int InstanceIDOf(Object target) { return target.GetInstanceID(); }

        public static string KeptAcrossLoads()
        {
            var root = new GameObject("kept");
            var child = new GameObject("child");
            child.transform.SetParent(root.transform);
            string text = root.sceneHandle + " ";
            Object.DontDestroyOnLoad(root.transform);
            Object.DontDestroyOnLoad(child);
            text += root.sceneHandle + " " + child.sceneHandle + " | " + Try(() => { Object.DontDestroyOnLoad(null); return "kept"; });
            Object.DestroyImmediate(root);
            return text;
        }

        public static string MainThread()
        {
            bool onMain = Object.CurrentThreadIsMainThread();
            bool onOther = true;
            var thread = new System.Threading.Thread(() => { onOther = Object.CurrentThreadIsMainThread(); });
            thread.Start();
            thread.Join();
            return onMain + " " + onOther;
        }

        // ---- GameObject ----

        public static string Creation()
        {
            var unnamed = new GameObject();
            var nullName = new GameObject((string)null);
            var empty = new GameObject("");
            string text = unnamed.name + " | " + nullName.name + " | '" + empty.name + "' | " +
                          (unnamed.transform != null) + " " + unnamed.GetComponents<Component>().Length;
            text += " | " + (GameObject.CreatePrimitive(6) == null) + " " + (GameObject.CreatePrimitive(-1) == null);
            foreach (var go in new[] { unnamed, nullName, empty })
                Object.DestroyImmediate(go);
            return text;
        }

        public static string AddComponentOf(Type type)
        {
            var go = new GameObject("host");
            Component added = go.AddComponent(type);
            string text = added == null ? "null" : added.GetType().FullName;
            if (added != null)
                text += " " + (added.gameObject == go);
            Object.DestroyImmediate(go);
            return text;
        }

        public static string AddComponentByName(string name)
        {
            var go = new GameObject("host");
            object added = go.AddComponentInternal(name);
            Object.DestroyImmediate(go);
            return added == null ? "null" : added.GetType().FullName;
        }

        public static string Layer(int value)
        {
            var go = new GameObject("layered");
            go.layer = 7;
            go.layer = value;
            int layer = go.layer;
            Object.DestroyImmediate(go);
            return layer.ToString();
        }

        public static string Tags()
        {
            var go = new GameObject("tagged");
            string text = go.tag + " " + go.CompareTag("Untagged");
            go.tag = "Player";
            text += " " + go.tag + " " + go.CompareTag("Player") + " " + go.CompareTag("Finish");
            go.tag = "";
            go.tag = "Unknown";
            text += " " + go.tag + " " + go.CompareTag("Unknown") + " " + go.CompareTag(null);
            text += " | " + Try(() => GameObject.FindGameObjectWithTag("Unknown").name);
            text += " | " + Try(() => GameObject.FindGameObjectWithTag("").name);
            text += " | " + Try(() => GameObject.FindGameObjectWithTag(null).name);
            var dead = Dead();
            text += " | " + Try(() => dead.CompareTag("Nope").ToString()) + " | " + Try(() => dead.CompareTag("Player").ToString());
            Object.DestroyImmediate(go);
            return text;
        }

        public static string FindWithTag()
        {
            var first = new GameObject("first");
            var hidden = new GameObject("hidden");
            var second = new GameObject("second");
            hidden.SetActive(false);
            hidden.tag = "Respawn";
            first.tag = "Respawn";
            second.tag = "Respawn";
            var one = GameObject.FindGameObjectWithTag("Respawn");
            var all = GameObject.FindGameObjectsWithTag("Respawn");
            var none = GameObject.FindGameObjectsWithTag("Finish");
            string text = one.name + " " + all.Length + " " + all[0].name + " " + all[1].name + " " + all.GetType().Name +
                          " " + none.Length + " " + (GameObject.FindGameObjectWithTag("Finish") == null);
            foreach (var go in new[] { first, hidden, second })
                Object.DestroyImmediate(go);
            return text;
        }

        public static string FindByPath()
        {
            var root = new GameObject("Root");
            var child = new GameObject("Child");
            child.transform.SetParent(root.transform);
            var inactive = new GameObject("Sleeping");
            inactive.SetActive(false);
            Func<GameObject, string> n = g => g == null ? "null" : g.name;
            string text = n(GameObject.Find("Root")) + " " + n(GameObject.Find("/Root")) + " " + n(GameObject.Find("Root/Child")) +
                          " " + n(GameObject.Find("/Root/Child")) + " " + n(GameObject.Find("/Child")) + " " +
                          n(GameObject.Find("Sleeping")) + " " + n(GameObject.Find(null));
            Object.DestroyImmediate(root);
            Object.DestroyImmediate(inactive);
            return text;
        }

        public static string FastPath()
        {
            var go = new GameObject("fast");
            var script = go.AddComponent<ObjectBindingScript>();
            string text = (go.GetComponent<Transform>() == go.transform) + " " + (go.GetComponent<ObjectBindingScript>() == script) +
                          " " + (go.GetComponent<MonoBehaviour>() == script) + " " + (go.GetComponent<RectTransform>() == null) +
                          " " + (script.GetComponent<Transform>() == go.transform) + " " + (go.GetComponent(typeof(Transform)) == go.transform) +
                          " " + (go.GetComponent("ObjectBindingScript") == script) + " " + (script.GetComponent("Transform") == go.transform) +
                          " " + (go.GetComponent("TolvoTests.ObjectBindingScript") == script) + " " +
                          (script.GetComponent("TolvoTests.ObjectBindingScript") == script) + " " + (go.GetComponent("Nothing") == null);
            Object.DestroyImmediate(go);
            text += " | " + Try(() => (go.GetComponent<Transform>() == null).ToString()) +
                    " | " + Try(() => (script.GetComponent<Transform>() == null).ToString());
            return text;
        }

        public static string Searches()
        {
            var parent = new GameObject("parent");
            var child = new GameObject("child");
            child.transform.SetParent(parent.transform);
            var below = child.AddComponent<ObjectBindingScript>();
            var above = parent.AddComponent<ObjectBindingScript>();
            var list = new List<ObjectBindingScript>();
            child.GetComponents(list);
            var transforms = new List<Transform> { null, null, null };
            below.GetComponents(transforms);
            string text = (parent.GetComponentInChildren<ObjectBindingScript>() == above) + " " +
                          (child.GetComponentInParent<ObjectBindingScript>() == below) + " " +
                          (child.GetComponentInParent<Transform>() == child.transform) + " " +
                          child.GetComponentsInParent<ObjectBindingScript>(false).Length + " " +
                          parent.GetComponentsInChildren<ObjectBindingScript>(false).Length + " " +
                          parent.GetComponents<Component>().Length + " " + parent.GetComponents(typeof(Transform)).GetType().Name + " " +
                          list.Count + " " + (list[0] == below) + " " + transforms.Count + " " + (transforms[0] == child.transform);
            child.SetActive(false);
            text += " | " + parent.GetComponentsInChildren<ObjectBindingScript>(false).Length + " " +
                    parent.GetComponentsInChildren<ObjectBindingScript>(true).Length + " " +
                    (parent.GetComponentInChildren(typeof(ObjectBindingScript), true) == above) + " " +
                    (child.GetComponentInParent(typeof(ObjectBindingScript)) == above);
            Object.DestroyImmediate(parent);
            return text;
        }

        public static string Activity()
        {
            var parent = new GameObject("parent");
            var child = new GameObject("child");
            child.transform.SetParent(parent.transform);
            var script = child.AddComponent<ObjectBindingScript>();
            parent.SetActive(false);
            string text = child.activeSelf + " " + child.activeInHierarchy + " " + child.active + " " + script.enabled + " " +
                          script.isActiveAndEnabled;
            parent.active = true;
            text += " | " + child.activeInHierarchy + " " + script.isActiveAndEnabled;
            script.enabled = false;
            text += " | " + script.enabled + " " + script.isActiveAndEnabled;
            parent.SetActiveRecursively(false);
            text += " | " + child.activeSelf + " " + go_static(parent);
            Object.DestroyImmediate(parent);
            return text;
        }

        static string go_static(GameObject go)
        {
            go.isStatic = true;
            return go.isStatic + " " + go.isStaticBatchable;
        }

        public static string Messages()
        {
            var parent = new GameObject("parent");
            var child = new GameObject("child");
            child.transform.SetParent(parent.transform);
            var onParent = parent.AddComponent<ObjectBindingScript>();
            var onChild = child.AddComponent<ObjectBindingScript>();
            parent.SendMessage("Ping");
            child.SendMessageUpwards("Ping", null, 0);
            parent.BroadcastMessage("Ping");
            onChild.SendMessage("Ping");
            parent.SendMessage("NoSuchMethod", null, 0);
            string text = onParent.calls + " " + onChild.calls + " " + parent.sceneHandle;
            Object.DestroyImmediate(parent);
            text += " | " + Try(() => { onChild.SendMessage("Ping"); return "sent"; });
            return text;
        }

        // ---- Component without a GameObject ----

        public static string Detached(Component component)
        {
            return (component.gameObject == null) + " | " + Try(() => component.transform.name) + " | " +
                   (component.GetComponent("Transform") == null) + " | " +
                   Try(() => (component.GetComponent<Transform>() == null).ToString());
        }

        // ---- MonoBehaviour ----

        public static string Coroutines()
        {
            var go = new GameObject("routines");
            var script = go.AddComponent<ObjectBindingScript>();
            Coroutine started = script.StartCoroutine("Routine");
            string text = (started != null) + " " + script.calls;
            script.StopCoroutine((Coroutine)null);
            script.StopCoroutine("Routine");
            script.StopAllCoroutines();
            go.SetActive(false);
            text += " | " + (script.StartCoroutine("Routine") == null) + " " + script.calls;
            text += " | " + (script.StartCoroutine(script.Routine()) == null) + " " + script.calls;
            text += " | " + script.GetScriptClassName() + " " + MonoBehaviour.IsObjectMonoBehaviour(script) + " " +
                    MonoBehaviour.IsObjectMonoBehaviour(go.transform) + " " + script.useGUILayout;
            script.useGUILayout = false;
            text += " " + script.useGUILayout;
            Object.DestroyImmediate(go);
            text += " | " + Try(() => { script.StopCoroutine("Routine"); return "stopped"; });
            return text;
        }

        // A running coroutine's native record, taken from its managed object so that only the test gives it back.
        public static IntPtr TakeRunningCoroutine(GameObject go)
        {
            var script = go.AddComponent<ObjectBindingScript>();
            Coroutine routine = script.StartCoroutine("Routine");
            IntPtr record = routine.m_Ptr;
            routine.m_Ptr = IntPtr.Zero;
            return record;
        }

        public static string Invokes()
        {
            var go = new GameObject("invokes");
            var script = go.AddComponent<ObjectBindingScript>();
            script.Invoke(null, 1.0f);
            string text = script.IsInvoking() + " " + script.IsInvoking(null);
            script.Invoke("Ping", 5.0f);
            script.InvokeRepeating("Ping", 5.0f, 1.0f);
            text += " | " + script.IsInvoking() + " " + script.IsInvoking("Ping") + " " + script.IsInvoking(null) + " " +
                    script.IsInvoking("Other");
            script.CancelInvoke(null);
            text += " " + script.IsInvoking("Ping");
            script.CancelInvoke("Ping");
            text += " | " + script.IsInvoking("Ping") + " " + script.IsInvoking();
            script.Invoke("Ping", 5.0f);
            script.CancelInvoke();
            text += " " + script.IsInvoking();
            Object.DestroyImmediate(go);
            text += " | " + Try(() => script.IsInvoking("Ping").ToString()) + " | " + Try(() => script.IsInvoking(null).ToString());
            return text;
        }

        // "\uD800" alone is not valid UTF-16: its conversion logs an error, which shows the name was converted.
        public static string ConvertBeforeRefusing()
        {
            var go = new GameObject("gone");
            var script = go.AddComponent<ObjectBindingScript>();
            Transform t = go.transform;
            Object.DestroyImmediate(go);
            return Try(() => { go.name = "a\uD800b"; return "named"; }) + " | " + Try(() => (t.Find("a\uD800b") == null).ToString()) +
                   " | " + Try(() => script.IsInvoking("a\uD800b").ToString()) + " | " +
                   Try(() => { script.StopCoroutine("a\uD800b"); return "stopped"; });
        }

        public static string UserAssemblies() { return string.Join(",", ScriptingRuntime.GetAllUserAssemblies()); }
    }
}
