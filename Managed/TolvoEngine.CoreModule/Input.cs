// The legacy input system as scripts see it: keys by code and by name, mouse buttons, virtual axes and
// buttons, pointer and text, and the mobile sensors this desktop player does not have. The internal calls are
// declared by Runtime/Export/Input.bindings.
namespace TolvoEngine
{
    // Key codes of the engine's key table (the values are the engine's; any other value is refused).
    public enum KeyCode
    {
        None = 0, Backspace = 8, Tab = 9, Clear = 12, Return = 13, Pause = 19, Escape = 27, Space = 32,
        Alpha0 = 48, Alpha1 = 49, Alpha2 = 50, Alpha3 = 51, Alpha4 = 52, Alpha5 = 53, Alpha6 = 54, Alpha7 = 55,
        Alpha8 = 56, Alpha9 = 57,
        A = 97, B = 98, C = 99, D = 100, E = 101, F = 102, G = 103, H = 104, I = 105, J = 106, K = 107, L = 108,
        M = 109, N = 110, O = 111, P = 112, Q = 113, R = 114, S = 115, T = 116, U = 117, V = 118, W = 119,
        X = 120, Y = 121, Z = 122, Delete = 127,
        UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276, Insert = 277, Home = 278, End = 279,
        PageUp = 280, PageDown = 281, F1 = 282, F2 = 283, F3 = 284, F4 = 285, F5 = 286, F6 = 287, F7 = 288,
        F8 = 289, F9 = 290, F10 = 291, F11 = 292, F12 = 293,
        RightShift = 303, LeftShift = 304, RightControl = 305, LeftControl = 306, RightAlt = 307, LeftAlt = 308,
        Mouse0 = 323, Mouse1 = 324, Mouse2 = 325, Mouse3 = 326, Mouse4 = 327, Mouse5 = 328, Mouse6 = 329,
        JoystickButton0 = 330, JoystickButton1 = 331, JoystickButton2 = 332, JoystickButton3 = 333
    }

    public enum IMECompositionMode { Auto = 0, On = 1, Off = 2 }

    // The sensor records are filled by the engine only.
#pragma warning disable 0649
    public struct AccelerationEvent
    {
        internal Vector3 m_Acceleration;
        internal float m_TimeDelta;

        public Vector3 acceleration { get { return m_Acceleration; } }
        public float deltaTime { get { return m_TimeDelta; } }
    }

    public struct Touch
    {
        internal int m_FingerId;
        internal Vector2 m_Position, m_RawPosition, m_PositionDelta;
        internal float m_TimeDelta;
        internal int m_TapCount, m_Phase, m_Type;
        internal float m_Pressure, m_MaximumPossiblePressure, m_Radius, m_RadiusVariance, m_AltitudeAngle,
            m_AzimuthAngle;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public int tapCount { get { return m_TapCount; } }
    }

    public struct LocationInfo
    {
        internal double m_Timestamp;
        internal float m_Latitude, m_Longitude, m_Altitude, m_HorizontalAccuracy, m_VerticalAccuracy;

        public double timestamp { get { return m_Timestamp; } }
        public float latitude { get { return m_Latitude; } }
        public float longitude { get { return m_Longitude; } }
        public float altitude { get { return m_Altitude; } }
        public float horizontalAccuracy { get { return m_HorizontalAccuracy; } }
        public float verticalAccuracy { get { return m_VerticalAccuracy; } }
    }

#pragma warning restore 0649

    public partial class Gyroscope
    {
        public Vector3 rotationRate { get { Vector3 v; INTERNAL_CALL_rotationRate_Internal(0, out v); return v; } }
        public Vector3 rotationRateUnbiased
        {
            get { Vector3 v; INTERNAL_CALL_rotationRateUnbiased_Internal(0, out v); return v; }
        }
        public Vector3 gravity { get { Vector3 v; INTERNAL_CALL_gravity_Internal(0, out v); return v; } }
        public Vector3 userAcceleration { get { Vector3 v; INTERNAL_CALL_userAcceleration_Internal(0, out v); return v; } }
        public Quaternion attitude { get { Quaternion q; INTERNAL_CALL_attitude_Internal(0, out q); return q; } }
        public bool enabled
        {
            get { return getEnabled_Internal(0); }
            set { setEnabled_Internal(0, value); }
        }
        public float updateInterval
        {
            get { return getUpdateInterval_Internal(0); }
            set { setUpdateInterval_Internal(0, value); }
        }
    }

    public partial class LocationService
    {
        // The last location (zero while the service is not running, which on this player is always).
        public static LocationInfo GetLastData()
        {
            LocationInfo info;
            get_lastData(out info);
            return info;
        }
    }

    public partial class Compass
    {
        public static Vector3 rawVector { get { Vector3 v; INTERNAL_get_rawVector(out v); return v; } }
    }

    public sealed partial class Input
    {
        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
        public static bool GetKey(string name) { return GetKeyString(name); }
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }
        public static bool GetKeyDown(string name) { return GetKeyDownString(name); }
        public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt((int)key); }
        public static bool GetKeyUp(string name) { return GetKeyUpString(name); }

        public static Vector3 mousePosition { get { Vector3 v; INTERNAL_get_mousePosition(out v); return v; } }
        public static Vector2 mouseScrollDelta { get { Vector2 v; INTERNAL_get_mouseScrollDelta(out v); return v; } }
        public static Vector3 acceleration { get { Vector3 v; INTERNAL_get_acceleration(out v); return v; } }

        public static Vector2 compositionCursorPos
        {
            get { Vector2 v; INTERNAL_get_compositionCursorPos(out v); return v; }
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }

        public static AccelerationEvent GetAccelerationEvent(int index)
        {
            AccelerationEvent result;
            INTERNAL_CALL_GetAccelerationEvent(index, out result);
            return result;
        }

        public static Touch GetTouch(int index)
        {
            Touch result;
            INTERNAL_CALL_GetTouch(index, out result);
            return result;
        }

        static readonly Gyroscope s_Gyro = new Gyroscope();
        public static Gyroscope gyro { get { return s_Gyro; } }
    }
}
