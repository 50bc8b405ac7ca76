// The scripts' preference store: the public setters over the engine's Try* calls (the getters, HasKey,
// DeleteKey, DeleteAll and Save are the engine's calls themselves).
namespace TolvoEngine
{
    public class PlayerPrefsException : System.Exception
    {
        public PlayerPrefsException(string error) : base(error) {}
    }

    public partial class PlayerPrefs
    {
        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsException("Could not store preference value");
        }

        public static void SetFloat(string key, float value)
        {
            if (!TrySetFloat(key, value))
                throw new PlayerPrefsException("Could not store preference value");
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsException("Could not store preference value");
        }

        public static int GetInt(string key) { return GetInt(key, 0); }
        public static float GetFloat(string key) { return GetFloat(key, 0.0f); }
        public static string GetString(string key) { return GetString(key, ""); }
    }
}
