// The hardware cursor: image, visibility and lock state (declared by Runtime/Player/Cursor.bindings).
namespace TolvoEngine
{
    public enum CursorMode { Auto = 0, ForceSoftware = 1 }

    public enum CursorLockMode { None = 0, Locked = 1, Confined = 2 }

    public sealed partial class Cursor
    {
        // A null texture restores the default cursor.
        public static void SetCursor(Texture2D texture, Vector2 hotspot, CursorMode cursorMode)
        {
            INTERNAL_CALL_SetCursor(texture, ref hotspot, cursorMode);
        }
    }
}
