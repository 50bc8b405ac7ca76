// The base of every managed wrapper of an engine object. Native code stores the engine object's address in
// m_CachedPtr, which must stay the first instance field (it is read right after the object header).
using System;

// The runtime tests call the internal calls that have no public form.
[assembly: System.Runtime.CompilerServices.InternalsVisibleTo("TolvoRuntimeTests")]

namespace TolvoEngine
{
    public partial class Object
    {
        internal IntPtr m_CachedPtr;

        // The byte offset of the id inside the engine object, asked once.
        static int s_OffsetOfInstanceIDInCPlusPlusObject = -1;

        public bool HasNativeObject { get { return m_CachedPtr != IntPtr.Zero; } }

        // The engine object's id read straight from the engine object; 0 once it is gone.
        public unsafe int GetInstanceID()
        {
            if (m_CachedPtr == IntPtr.Zero)
                return 0;
            if (s_OffsetOfInstanceIDInCPlusPlusObject == -1)
                s_OffsetOfInstanceIDInCPlusPlusObject = GetOffsetOfInstanceIDInCPlusPlusObject();
            return *(int*)((byte*)m_CachedPtr.ToPointer() + s_OffsetOfInstanceIDInCPlusPlusObject);
        }

        public string name
        {
            get { return GetName(this); }
            set { SetName(this, value); }
        }

        public override string ToString() { return ToString(this); }

        // A wrapper whose engine object is gone compares equal to null, as scripts expect after Destroy.
        public static bool operator ==(Object x, Object y) { return CompareBaseObjects(x, y); }
        public static bool operator !=(Object x, Object y) { return !CompareBaseObjects(x, y); }
        public static implicit operator bool(Object exists) { return !CompareBaseObjects(exists, null); }

        public override bool Equals(object other)
        {
            Object otherObject = other as Object;
            if ((object)otherObject == null && other != null)
                return false;
            return CompareBaseObjects(this, otherObject);
        }

        public override int GetHashCode() { return base.GetHashCode(); }

        static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            bool lhsNull = (object)lhs == null || lhs.m_CachedPtr == IntPtr.Zero;
            bool rhsNull = (object)rhs == null || rhs.m_CachedPtr == IntPtr.Zero;
            if (lhsNull || rhsNull)
                return lhsNull && rhsNull && ((object)lhs == null || (object)rhs == null || ReferenceEquals(lhs, rhs));
            return ReferenceEquals(lhs, rhs);
        }

        public static void Destroy(Object obj) { Destroy(obj, 0.0f); }
        public static void DestroyImmediate(Object obj) { DestroyImmediate(obj, false); }

        public static Object Instantiate(Object original)
        {
            CheckNullArgument(original);
            return Internal_CloneSingle(original);
        }

        public static Object Instantiate(Object original, Transform parent, bool instantiateInWorldSpace)
        {
            CheckNullArgument(original);
            if (parent == null)
                return Internal_CloneSingle(original);
            return Internal_CloneSingleWithParent(original, parent, instantiateInWorldSpace);
        }

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            CheckNullArgument(original);
            return Internal_InstantiateSingle_Injected(original, ref position, ref rotation);
        }

        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation, Transform parent)
        {
            CheckNullArgument(original);
            if (parent == null)
                return Internal_InstantiateSingle_Injected(original, ref position, ref rotation);
            return Internal_InstantiateSingleWithParent_Injected(original, parent, ref position, ref rotation);
        }

        public static T Instantiate<T>(T original) where T : Object { return (T)Instantiate((Object)original); }

        public static T FindObjectOfType<T>() where T : Object
        {
            Object[] found = FindObjectsOfType(typeof(T));
            return found != null && found.Length > 0 ? (T)found[0] : null;
        }

        static void CheckNullArgument(object argument)
        {
            if (argument == null || (argument is Object && !(Object)argument))
                throw new ArgumentException("The Object you want to instantiate is null.");
        }
    }

    public partial class TolvoException : Exception
    {
        public TolvoException() {}
        public TolvoException(string message) : base(message) {}
    }
}
