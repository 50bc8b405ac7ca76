// Managed side of the boot-configuration binding tests: a script's reads and changes of a configuration the
// engine wrapped, described in one string.
using System;
using TolvoEngine;

namespace TolvoTests
{
    public static class BootConfigChecks
    {
        static string Show(string value) { return value == null ? "null" : "[" + value + "]"; }

        public static string AppendThenSet(BootConfigData config)
        {
            config.Append("key", "first");
            config.Append("key", "second");
            string appended = Show(config.GetValue("key", 0)) + Show(config.GetValue("key", 1));
            config.Set("key", "third");
            string set = Show(config.GetValue("key", 0)) + Show(config.GetValue("key", 1));
            return appended + "," + set + "," + Show(config.GetValue("absent", 0)) + Show(config.GetValue("key", -1));
        }

        public static string NullTexts(BootConfigData config)
        {
            config.Append(null, "ignored");
            config.Set(null, "ignored");
            config.Append("alone", null);
            config.Append("cleared", "value");
            config.Set("cleared", null);
            config.Append("empty", "");
            return Show(config.GetValue(null, 0)) + Show(config.GetValue("alone", 0)) + Show(config.GetValue("cleared", 0)) +
                   Show(config.GetValue("empty", 0));
        }

        public static string UseWithoutNative(BootConfigData config)
        {
            try { config.Append("key", "value"); return "no exception"; }
            catch (Exception e) { return e.GetType().FullName + ": " + ((ArgumentNullException)e).ParamName; }
        }
    }
}
