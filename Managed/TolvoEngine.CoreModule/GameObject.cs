// A GameObject from script: its constructors make the engine GameObject (with a Transform) and bind this
// wrapper to it; the component queries are typed forms of the internal calls.
using System;
using System.Collections.Generic;

namespace TolvoEngine
{
    // The fast component path writes its result into t: the native side is handed the address just past it.
    internal struct CastHelper<T>
    {
        public T t;
        public IntPtr onePointerFurtherThanT;
    }

    public sealed partial class GameObject : Object
    {
        public GameObject() { Internal_CreateGameObject(this, null); }
        public GameObject(string name) { Internal_CreateGameObject(this, name); }

        public GameObject(string name, params Type[] components)
        {
            Internal_CreateGameObject(this, name);
            foreach (Type t in components)
                AddComponent(t);
        }

        public Component AddComponent(Type componentType) { return Internal_AddComponentWithType(componentType) as Component; }
        public T AddComponent<T>() where T : Component { return AddComponent(typeof(T)) as T; }

        public Component GetComponent(Type type) { return GetComponent((object)type) as Component; }

        public unsafe T GetComponent<T>()
        {
            var helper = new CastHelper<T>();
            GetComponentFastPath(this, typeof(T), new IntPtr(&helper.onePointerFurtherThanT));
            return helper.t;
        }

        public Component GetComponent(string type) { return GetComponentByName(type) as Component; }

        public Component GetComponentInChildren(Type type, bool includeInactive)
        {
            return GetComponentInChildren((object)type, includeInactive) as Component;
        }
        public T GetComponentInChildren<T>() { return (T)GetComponentInChildren((object)typeof(T), false); }
        public Component GetComponentInParent(Type type) { return GetComponentInParent((object)type) as Component; }
        public T GetComponentInParent<T>() { return (T)GetComponentInParent((object)typeof(T)); }

        public Component[] GetComponents(Type type) { return (Component[])GetComponentsInternal(type, false, false, true, false, null); }
        public T[] GetComponents<T>() { return (T[])GetComponentsInternal(typeof(T), true, false, true, false, null); }
        public void GetComponents<T>(List<T> results) { GetComponentsInternal(typeof(T), true, false, true, false, results); }
        public T[] GetComponentsInChildren<T>(bool includeInactive)
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, false, null);
        }
        public T[] GetComponentsInParent<T>(bool includeInactive)
        {
            return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, true, null);
        }

        public bool CompareTag(string tag) { return CompareTag(this, tag); }

        public void SendMessage(string methodName) { SendMessage(methodName, null, 0); }
        public void SendMessage(string methodName, object value) { SendMessage(methodName, value, 0); }
        public void SendMessageUpwards(string methodName) { SendMessageUpwards(methodName, null, 0); }
        public void BroadcastMessage(string methodName) { BroadcastMessage(methodName, null, 0); }
        public void BroadcastMessage(string methodName, object parameter) { BroadcastMessage(methodName, parameter, 0); }

        // The handle of the scene holding this GameObject's hierarchy; 0 for none.
        public int sceneHandle
        {
            get
            {
                int handle;
                INTERNAL_get_scene(out handle);
                return handle;
            }
        }

        public GameObject gameObject { get { return this; } }
    }
}
