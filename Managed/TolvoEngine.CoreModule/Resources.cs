// The scripts' side of resource loading and of the engine's asynchronous operations: typed forms of the
// resource calls, the request that picks its asset when asked, and the handle that gives the engine operation
// back when it is collected.
using System;

namespace TolvoEngine
{
    // Declared here until the object bindings give the class its members.
    public partial class GameObject : Object {}

    public static partial class Resources
    {
        public static Object Load(string path) { return Load(path, typeof(Object)); }
        public static T Load<T>(string path) where T : Object { return (T)Load(path, typeof(T)); }
        public static Object[] LoadAll(string path) { return LoadAll(path, typeof(Object)); }

        public static T GetBuiltinResource<T>(string path) where T : Object
        {
            return (T)GetBuiltinResource(typeof(T), path);
        }

        public static ResourceRequest LoadAsync(string path) { return LoadAsync(path, typeof(Object)); }

        public static ResourceRequest LoadAsync(string path, Type type)
        {
            var request = (ResourceRequest)LoadAsyncInternal(path, type);
            if (request != null)
            {
                request.m_Path = path;
                request.m_Type = type;
            }
            return request;
        }
    }

    public partial class ResourceRequest
    {
        internal string m_Path;
        internal Type m_Type;

        // The request preloads every entry of its path; the asset of the requested type is picked from them.
        public Object asset { get { return Resources.Load(m_Path, m_Type); } }
    }

    public partial class AsyncOperation
    {
        ~AsyncOperation()
        {
            InternalDestroy();
            m_Ptr = IntPtr.Zero;
        }
    }
}
