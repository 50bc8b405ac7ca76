// Managed side of the input and time binding tests: each check takes text and answers one line of text,
// an exception as "<type>: <message>".
using System;
using System.Globalization;
using TolvoEngine;

namespace TolvoTests
{
    public static class InputTimeBindingChecks
    {
        static readonly CultureInfo Invariant = CultureInfo.InvariantCulture;

        static string Text(bool value) { return value ? "true" : "false"; }
        static string Text(float value) { return value.ToString("R", Invariant); }
        static string Describe(Exception e) { return e.GetType().Name + ": " + e.Message; }

        // query: "held", "down" or "up".
        public static string Key(string code, string query)
        {
            try
            {
                KeyCode key = (KeyCode)int.Parse(code, Invariant);
                return Text(query == "down" ? Input.GetKeyDown(key) : query == "up" ? Input.GetKeyUp(key) : Input.GetKey(key));
            }
            catch (Exception e) { return Describe(e); }
        }

        public static string KeyName(string name, string query)
        {
            try
            {
                return Text(query == "down" ? Input.GetKeyDown(name) : query == "up" ? Input.GetKeyUp(name) : Input.GetKey(name));
            }
            catch (Exception e) { return Describe(e); }
        }

        public static string Mouse(string button, string query)
        {
            try
            {
                int index = int.Parse(button, Invariant);
                return Text(query == "down" ? Input.GetMouseButtonDown(index)
                            : query == "up" ? Input.GetMouseButtonUp(index) : Input.GetMouseButton(index));
            }
            catch (Exception e) { return Describe(e); }
        }

        // "<axis> <raw> <button> <button down> <button up>"
        public static string Axis(string name)
        {
            return Text(Input.GetAxis(name)) + " " + Text(Input.GetAxisRaw(name)) + " " + Text(Input.GetButton(name)) +
                   " " + Text(Input.GetButtonDown(name)) + " " + Text(Input.GetButtonUp(name));
        }

        public static string AnyKey() { return Text(Input.anyKey) + " " + Text(Input.anyKeyDown); }

        public static string ResetAxes() { Input.ResetInputAxes(); return AnyKey(); }

        public static string Pointer()
        {
            Vector3 p = Input.mousePosition;
            Vector2 s = Input.mouseScrollDelta;
            return Text(p.x) + "," + Text(p.y) + "," + Text(p.z) + " " + Text(s.x) + "," + Text(s.y) + " " +
                   Text(Input.mousePresent);
        }

        // Writes the settable values, then reads every text value back.
        public static string TextState(string mode)
        {
            Input.imeCompositionMode = int.Parse(mode, Invariant);
            Input.compositionCursorPos = new Vector2 { x = 3.5f, y = -1.0f };
            Input.simulateMouseWithTouches = false;
            Input.eatKeyPressOnTextFieldFocus = false;
            Vector2 cursor = Input.compositionCursorPos;
            return "[" + Input.inputString + "] [" + Input.compositionString + "] " + Input.imeCompositionMode + " " +
                   Text(cursor.x) + "," + Text(cursor.y) + " " + Text(Input.imeIsSelected) + " " +
                   Text(Input.simulateMouseWithTouches) + " " + Text(Input.eatKeyPressOnTextFieldFocus);
        }

        public static string Sensors()
        {
            string touch, acceleration;
            try { Input.GetTouch(0); touch = "no exception"; } catch (Exception e) { touch = Describe(e); }
            try { Input.GetAccelerationEvent(0); acceleration = "no exception"; } catch (Exception e) { acceleration = Describe(e); }
            Gyroscope gyro = Input.gyro;
            Quaternion attitude = gyro.attitude;
            LocationInfo last = LocationService.GetLastData();
            return touch + "|" + acceleration + "|" + Input.touchCount + Input.accelerationEventCount +
                   Text(Input.touchSupported) + Text(Input.isGyroAvailable) + Text(Input.multiTouchEnabled) +
                   Input.deviceOrientation + "|" + Text(gyro.enabled) + Text(gyro.rotationRate.x) +
                   Text(attitude.w) + "|" + Text(LocationService.isEnabledByUser) + LocationService.status +
                   Text((float)last.timestamp) + "|" + Text(Compass.magneticHeading) + Text(Compass.rawVector.z) +
                   Text(Compass.enabled) + "|" + Input.GetJoystickNames().Length + Text(Input.IsJoystickPreconfigured("pad"));
        }

        // Sets one tunable ("fixed", "maximum", "particle", "scale", "capture") and reads all of them back.
        public static string TimeSet(string which, string value)
        {
            float v = float.Parse(value, Invariant);
            switch (which)
            {
                case "fixed": Time.fixedDeltaTime = v; break;
                case "maximum": Time.maximumDeltaTime = v; break;
                case "particle": Time.maximumParticleDeltaTime = v; break;
                case "scale": Time.timeScale = v; break;
                case "capture": Time.captureFramerate = (int)v; break;
            }
            return Text(Time.fixedDeltaTime) + " " + Text(Time.maximumDeltaTime) + " " +
                   Text(Time.maximumParticleDeltaTime) + " " + Text(Time.timeScale) + " " + Time.captureFramerate;
        }

        public static string TimeRead()
        {
            return Text(Time.time) + " " + Text(Time.timeSinceLevelLoad) + " " + Text(Time.deltaTime) + " " +
                   Time.frameCount + " " + Text(Time.fixedTime) + " " + Text(Time.inFixedTimeStep) + " " +
                   Text(Time.realtimeSinceStartup >= 0.0f);
        }
    }
}
