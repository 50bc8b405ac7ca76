// Managed side of the cursor binding tests.
using TolvoEngine;

namespace TolvoTests
{
    public static class CursorBindingChecks
    {
        public static void SetDefaultCursor() { Cursor.SetCursor(null, new Vector2 { x = 3, y = 4 }, CursorMode.ForceSoftware); }

        // Sets both, then reads both back.
        public static string VisibleAndLock(string visible, string lockState)
        {
            Cursor.visible = visible == "true";
            Cursor.lockState = (CursorLockMode)int.Parse(lockState, System.Globalization.CultureInfo.InvariantCulture);
            return (Cursor.visible ? "visible " : "hidden ") + (int)Cursor.lockState;
        }
    }
}
