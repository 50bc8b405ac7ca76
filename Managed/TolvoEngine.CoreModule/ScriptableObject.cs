// The base of script objects: assets and run-time objects of a script class without a GameObject.
namespace TolvoEngine
{
    public partial class ScriptableObject : Object
    {
        // The engine binds the instances it creates before their constructor runs; any other instance (made
        // with new) gets its engine object here, with a warning.
        public ScriptableObject()
        {
            CreateScriptableObject(this);
        }

        public static ScriptableObject CreateInstance(string className)
        {
            return CreateScriptableObjectInstanceFromName(className) as ScriptableObject;
        }

        public static ScriptableObject CreateInstance(System.Type type)
        {
            return CreateScriptableObjectInstanceFromType(type) as ScriptableObject;
        }

        public static T CreateInstance<T>() where T : ScriptableObject
        {
            return CreateInstance(typeof(T)) as T;
        }
    }
}
