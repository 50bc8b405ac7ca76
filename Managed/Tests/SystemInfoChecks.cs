// Managed side of the system-information binding tests: groups of answers, one string each.
using System;
using TolvoEngine;

namespace TolvoTests
{
    public static class SystemInfoChecks
    {
        static string Show(object value) { return value == null ? "null" : Convert.ToString(value, System.Globalization.CultureInfo.InvariantCulture); }

        static string Join(params object[] values)
        {
            var texts = new string[values.Length];
            for (int i = 0; i < values.Length; ++i)
                texts[i] = Show(values[i]);
            return string.Join(",", texts);
        }

        public static string Desktop()
        {
            return Join(SystemInfo.GetDeviceType(), SystemInfo.GetBatteryLevel(), SystemInfo.GetBatteryStatus(),
                        SystemInfo.GetOperatingSystemFamily(), SystemInfo.SupportsAccelerometer(), SystemInfo.IsGyroAvailable(),
                        SystemInfo.SupportsLocationService(), SystemInfo.SupportsVibration(), SystemInfo.GetDeviceModel(),
                        SystemInfo.SupportsAudio());
        }

        public static string Machine()
        {
            return Join(SystemInfo.GetProcessorCount(), SystemInfo.GetPhysicalMemoryMB(), SystemInfo.GetProcessorFrequencyMHz(),
                        SystemInfo.GetProcessorType(), SystemInfo.GetOperatingSystem(), SystemInfo.GetDeviceName(),
                        SystemInfo.GetDeviceUniqueIdentifier());
        }

        public static string Graphics()
        {
            return Join(SystemInfo.GetGraphicsMemorySize(), SystemInfo.GetGraphicsDeviceType(), SystemInfo.GetGraphicsUVStartsAtTop(),
                        SystemInfo.GetGraphicsShaderLevel(), SystemInfo.GetGraphicsMultiThreaded(), SystemInfo.SupportsShadows(),
                        SystemInfo.SupportsRawShadowDepthSampling(), SystemInfo.SupportsImageEffects(), SystemInfo.SupportsInstancing(),
                        SystemInfo.SupportsComputeShaders(), SystemInfo.GetMaxTextureSize(), SystemInfo.GetGraphicsDeviceName(),
                        SystemInfo.SupportsMotionVectors(), SystemInfo.SupportsSparseTextures(), SystemInfo.SupportsMultisampledTextures());
        }

        public static string Formats(int value)
        {
            return Join(SystemInfo.HasRenderTextureNative(value), SystemInfo.SupportsBlendingOnRenderTextureFormatNative(value),
                        SystemInfo.SupportsTextureFormatNative(value));
        }
    }
}
