// Components and behaviours from script: the typed forms of the component queries and messages.
using System;
using System.Collections.Generic;

namespace TolvoEngine
{
    public partial class Component
    {
        public Component GetComponent(Type type) { return gameObject.GetComponent(type); }

        public unsafe T GetComponent<T>()
        {
            var helper = new CastHelper<T>();
            GetComponentFastPath(this, typeof(T), new IntPtr(&helper.onePointerFurtherThanT));
            return helper.t;
        }

        public T GetComponentInChildren<T>() { return gameObject.GetComponentInChildren<T>(); }
        public T GetComponentInParent<T>() { return gameObject.GetComponentInParent<T>(); }
        public T[] GetComponents<T>() { return gameObject.GetComponents<T>(); }
        public void GetComponents<T>(List<T> results) { GetComponentsForListInternal(typeof(T), results); }

        public string tag
        {
            get { return gameObject.tag; }
            set { gameObject.tag = value; }
        }

        public bool CompareTag(string tag) { return gameObject.CompareTag(tag); }

        public void SendMessage(string methodName) { SendMessage(methodName, null, 0); }
        public void SendMessage(string methodName, object value) { SendMessage(methodName, value, 0); }
        public void SendMessageUpwards(string methodName) { SendMessageUpwards(methodName, null, 0); }
        public void BroadcastMessage(string methodName) { BroadcastMessage(methodName, null, 0); }
        public void BroadcastMessage(string methodName, object parameter) { BroadcastMessage(methodName, parameter, 0); }
    }
}
