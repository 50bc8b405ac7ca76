// The script-class attribute queries the engine asks when it adds components and orders their messages.
using System;
using System.Collections.Generic;

namespace TolvoEngine
{
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequireComponent(Type requiredComponent) { m_Type0 = requiredComponent; }
        public RequireComponent(Type requiredComponent, Type requiredComponent2)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
        }
        public RequireComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent;
            m_Type1 = requiredComponent2;
            m_Type2 = requiredComponent3;
        }
    }

    [AttributeUsage(AttributeTargets.Class, Inherited = false, AllowMultiple = false)]
    public sealed class DisallowMultipleComponent : Attribute {}

    [AttributeUsage(AttributeTargets.Class)]
    public sealed partial class DefaultExecutionOrder
    {
        int m_Order;
        public DefaultExecutionOrder(int order) { m_Order = order; }
        public int order { get { return m_Order; } }
    }

    public static partial class AttributeHelperEngine
    {
        // The topmost class of the script's chain (below MonoBehaviour) that forbids a second instance.
        internal static Type GetParentTypeDisallowingMultipleInclusion(Type type)
        {
            Type result = null;
            for (; type != null && type != typeof(MonoBehaviour) && type != typeof(object); type = type.BaseType)
            {
                if (Attribute.IsDefined(type, typeof(DisallowMultipleComponent), false))
                    result = type;
            }
            return result;
        }

        // Every type named by a RequireComponent of the class or its bases, in declaration order; null if none.
        internal static Type[] GetRequiredComponents(Type klass)
        {
            List<Type> required = null;
            for (Type type = klass; type != null && type != typeof(MonoBehaviour) && type != typeof(object);
                 type = type.BaseType)
            {
                var attributes = (RequireComponent[])type.GetCustomAttributes(typeof(RequireComponent), false);
                foreach (RequireComponent attribute in attributes)
                {
                    foreach (Type t in new[] { attribute.m_Type0, attribute.m_Type1, attribute.m_Type2 })
                    {
                        if (t == null)
                            continue;
                        if (required == null)
                            required = new List<Type>();
                        if (!required.Contains(t))
                            required.Add(t);
                    }
                }
            }
            return required == null ? null : required.ToArray();
        }

        internal static int GetDefaultExecutionOrderFor(Type klass)
        {
            // Asked once per script class: IsDefined makes no attribute objects, so the common class without
            // the attribute costs no allocation (and no collection).
            if (!klass.IsDefined(typeof(DefaultExecutionOrder), true))
                return 0;
            var attribute = (DefaultExecutionOrder)Attribute.GetCustomAttribute(klass, typeof(DefaultExecutionOrder), true);
            return attribute == null ? 0 : attribute.order;
        }

        // The player runs no editor code.
        internal static bool CheckIsEditorScript(Type klass)
        {
            return false;
        }
    }
}
