// Managed side of the transform binding tests: scripts that move, re-parent, look at and lay out transforms
// through the real bindings and describe what they saw.
using System;
using TolvoEngine;
using Object = TolvoEngine.Object;

namespace TolvoTests
{
    // Destroys its own GameObject as soon as its children change.
    public class DestroyOnChildrenChanged : MonoBehaviour
    {
        public static int calls;
        void OnTransformChildrenChanged() { ++calls; Object.DestroyImmediate(gameObject); }
    }

    public static class TransformBindingChecks
    {
        static string Describe(Exception e) { return e.GetType().FullName + ": " + e.Message; }

        static string Try(Func<string> action)
        {
            try { return action(); }
            catch (Exception e) { return Describe(e); }
        }

        static string V(Vector3 v)
        {
            return string.Format(System.Globalization.CultureInfo.InvariantCulture, "({0:0.###}, {1:0.###}, {2:0.###})",
                                 v.x, v.y, v.z);
        }

        static Vector3 Vec(float x, float y, float z) { return new Vector3 { x = x, y = y, z = z }; }

        public static string Values()
        {
            var parent = new GameObject("parent").transform;
            var child = new GameObject("child").transform;
            parent.position = Vec(1, 2, 3);
            parent.localScale = Vec(2, 2, 2);
            child.SetParent(parent, false);
            child.localPosition = Vec(1, 0, 0);
            string text = V(child.position) + " " + V(child.lossyScale) + " " + V(child.TransformPoint(Vec(1, 0, 0))) + " " +
                          V(child.InverseTransformPoint(Vec(3, 2, 3))) + " " + V(child.TransformVector(Vec(1, 0, 0))) + " " +
                          V(child.TransformDirection(Vec(1, 0, 0)));
            child.position = Vec(0, 0, 0);
            text += " | " + V(child.localPosition);
            parent.localEulerAngles = Vec(0, 90, 0);
            text += " " + V(parent.localEulerAngles) + " " + V(parent.TransformDirection(Vec(0, 0, 1)));
            parent.SetPositionAndRotation(Vec(5, 5, 5), new Quaternion { w = 1 });
            text += " " + V(parent.position) + " " + parent.localToWorldMatrix.m03 + " " + parent.worldToLocalMatrix.m03;
            parent.RotateAround(Vec(0, 1, 0), 90);
            text += " " + V(parent.TransformDirection(Vec(0, 0, 1)));
            parent.hasChanged = false;
            text += " " + parent.hasChanged;
            child.localPosition = Vec(2, 0, 0);
            text += " " + parent.hasChanged + " " + child.hasChanged;
            Object.DestroyImmediate(parent.gameObject);
            text += " | " + Try(() => V(parent.position)) + " | " + Try(() => { child.position = Vec(1, 1, 1); return "set"; });
            return text;
        }

        public static string Directions()
        {
            var t = new GameObject("pointer").transform;
            t.eulerAngles = Vec(0, 90, 0);
            string text = V(t.eulerAngles) + " " + V(t.forward) + " " + V(t.right) + " " + V(t.up);
            t.Translate(Vec(0, 0, 2));
            text += " " + V(t.position);
            Object.DestroyImmediate(t.gameObject);
            return text;
        }

        public static string Hierarchy()
        {
            var root = new GameObject("root").transform;
            var kids = new Transform[3];
            for (int i = 0; i < 3; ++i)
            {
                kids[i] = new GameObject("kid" + i).transform;
                kids[i].parent = root;
            }
            string text = root.childCount + " " + root.GetChildCount() + " " + root.GetChild(2).name + " " +
                          (kids[1].parent == root) + " " + (kids[1].root == root) + " " + (root.root == root) + " " +
                          (root.parent == null) + " " + kids[1].GetSiblingIndex();
            text += " | " + Try(() => root.GetChild(-1).name) + " | " + Try(() => root.GetChild(3).name);
            kids[0].SetAsLastSibling();
            text += " | " + root.GetChild(2).name + " " + kids[0].GetSiblingIndex();
            kids[0].SetAsFirstSibling();
            text += " " + root.GetChild(0).name;
            kids[2].SetSiblingIndex(-5);
            text += " " + root.GetChild(0).name;
            root.SetSiblingIndex(3);
            text += " " + root.GetSiblingIndex();
            text += " | " + (root.Find("kid1") == kids[1]) + " " + (root.Find("nothing") == null) + " " + (root.Find(null) == root);
            text += " | " + kids[1].IsChildOf(root) + " " + root.IsChildOf(kids[1]) + " " + root.IsChildOf(root) + " " +
                    Try(() => root.IsChildOf(null).ToString());
            var dead = new GameObject("dead").transform;
            Object.DestroyImmediate(dead.gameObject);
            text += " | " + Try(() => dead.IsChildOf(null).ToString()) + " | " + Try(() => dead.IsChildOf(root).ToString());
            kids[1].parent = kids[1];
            kids[1].SetParent(kids[2]);
            kids[2].SetParent(kids[1]);
            text += " | " + (kids[1].parent == kids[2]) + " " + (kids[2].parent == kids[1]);
            kids[1].SetParent(null);
            text += " " + (kids[1].parent == null) + " " + root.childCount;
            Object.DestroyImmediate(root.gameObject);
            Object.DestroyImmediate(kids[1].gameObject);
            return text;
        }

        public static string Detach()
        {
            var root = new GameObject("root").transform;
            root.position = Vec(10, 0, 0);
            var kids = new Transform[3];
            for (int i = 0; i < 3; ++i)
            {
                kids[i] = new GameObject("kid" + i).transform;
                kids[i].SetParent(root, false);
                kids[i].localPosition = Vec(i, 0, 0);
            }
            root.DetachChildren();
            string text = root.childCount.ToString();
            foreach (var kid in kids)
            {
                text += " " + (kid.parent == null) + V(kid.position);
                Object.DestroyImmediate(kid.gameObject);
            }
            Object.DestroyImmediate(root.gameObject);
            return text;
        }

        public static string DetachFromADestroyingParent()
        {
            var root = new GameObject("root");
            var kids = new Transform[3];
            for (int i = 0; i < 3; ++i)
            {
                kids[i] = new GameObject("kid" + i).transform;
                kids[i].SetParent(root.transform, false);
            }
            root.AddComponent<DestroyOnChildrenChanged>();
            Transform t = root.transform;
            t.DetachChildren();
            string text = (root == null).ToString() + DestroyOnChildrenChanged.calls;
            foreach (var kid in kids)
            {
                text += " " + (kid == null ? "gone" : (kid.parent == null).ToString());
                if (kid != null)
                    Object.DestroyImmediate(kid.gameObject);
            }
            return text;
        }

        public static string DetachRoot(Transform root)
        {
            root.DetachChildren();
            return root.childCount.ToString();
        }

        public static string Capacity(Transform root)
        {
            int count = root.hierarchyCount;
            root.hierarchyCapacity = 0;
            string text = count + " " + root.hierarchyCapacity;
            root.hierarchyCapacity = 12;
            return text + " " + root.hierarchyCapacity + " " + root.hierarchyCount;
        }

        public static string LookAt()
        {
            var t = new GameObject("looker").transform;
            t.position = Vec(1, 2, 3);
            var turned = new Quaternion { x = 0.1f, y = 0.2f, z = 0.3f, w = 0.927f };
            t.rotation = turned;
            Quaternion before = t.rotation;
            t.LookAt(Vec(1, 2, 3));
            Quaternion after = t.rotation;
            string text = (before.x == after.x && before.y == after.y && before.z == after.z && before.w == after.w).ToString();
            t.LookAt(Vec(1, 12, 3), Vec(0, 1, 0));
            text += " " + V(t.TransformDirection(Vec(0, 0, 1)));
            t.LookAt(Vec(11, 2, 3));
            text += " " + V(t.TransformDirection(Vec(0, 0, 1))) + " " + V(t.TransformDirection(Vec(0, 1, 0)));
            Object.DestroyImmediate(t.gameObject);
            return text;
        }

        static uint Bits(float f) { return BitConverter.ToUInt32(BitConverter.GetBytes(f), 0); }
        static float Float(uint bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

        // The stored anchorMin.x after setting it `ulps` units in the last place away from 0.25 (bit patterns).
        public static string Anchors(RectTransform rect, int ulps)
        {
            rect.anchorMin = new Vector2 { x = 0.25f, y = 0.5f };
            uint start = Bits(rect.anchorMin.x);
            rect.anchorMin = new Vector2 { x = Float((uint)(start + ulps)), y = 0.5f };
            return ((int)(Bits(rect.anchorMin.x) - start)).ToString();
        }

        public static string RectValues(RectTransform rect)
        {
            rect.anchorMin = new Vector2 { x = 0, y = 0 };
            rect.anchorMax = new Vector2 { x = 0, y = 0 };
            rect.pivot = new Vector2 { x = 0.5f, y = 0.5f };
            rect.sizeDelta = new Vector2 { x = 100, y = 50 };
            rect.anchoredPosition = new Vector2 { x = 10, y = 20 };
            Rect r = rect.rect;
            string text = r.m_XMin + " " + r.m_YMin + " " + r.m_Width + " " + r.m_Height + " " + rect.anchoredPosition.x + " " +
                          rect.sizeDelta.y + " " + rect.pivot.x;
            rect.drivenProperties = 5;
            rect.drivenByObject = rect;
            text += " | " + rect.drivenProperties + " " + (rect.drivenByObject == null) + " " +
                    DrivenRectTransformTracker.CanRecordModifications();
            rect.ForceUpdateRectTransforms();
            DrivenPropertyManager.RegisterPropertyPartial(rect, rect, "m_AnchorMin");
            DrivenPropertyManager.UnregisterPropertyPartial(null, null, null);
            DrivenPropertyManager.UnregisterProperties(rect);
            RuntimeUndo.SetTransformParent(rect, null, "undo");
            RuntimeUndo.RecordObject(null, null);
            RuntimeUndo.RecordObjects(new Object[] { rect }, "undo");
            return text;
        }
    }
}

namespace TolvoTests
{
    // The same two internal calls as Transform.position's, registered by the benchmark to bare functions that
    // copy 12 bytes.
    public static class BareTransformCalls
    {
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void INTERNAL_get_position(object self, out Vector3 value);
        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.InternalCall)]
        public static extern void INTERNAL_set_position(object self, ref Vector3 value);
    }

    // n position get/set pairs: through the engine's bindings and through the bare functions.
    public static class TransformLoops
    {
        public static float Generated(Transform t, int n)
        {
            for (int i = 0; i < n; ++i)
            {
                Vector3 p = t.position;
                p.x += 1.0f;
                t.position = p;
            }
            return t.position.x;
        }

        public static float Bare(Transform t, int n)
        {
            Vector3 p;
            for (int i = 0; i < n; ++i)
            {
                BareTransformCalls.INTERNAL_get_position(t, out p);
                p.x += 1.0f;
                BareTransformCalls.INTERNAL_set_position(t, ref p);
            }
            BareTransformCalls.INTERNAL_get_position(t, out p);
            return p.x;
        }
    }
}
