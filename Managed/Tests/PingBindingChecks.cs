// Managed side of the ping binding tests: a ping started from script and polled until done.
using System;
using System.Diagnostics;
using TolvoEngine;

namespace TolvoTests
{
    public static class PingBindingChecks
    {
        // "<time before> <done> <time> <ip>", or "timeout".
        public static string PingAndWait(string address)
        {
            var ping = new Ping(address);
            int before = ping.time;
            var clock = Stopwatch.StartNew();
            while (!ping.isDone)
            {
                if (clock.ElapsedMilliseconds > 20000)
                    return "timeout";
                System.Threading.Thread.Sleep(1);
            }
            string result = (before <= 0 ? "-1" : "?") + " done " + ping.time + " " + ping.ip;
            ping.DestroyPing();
            ping.DestroyPing();
            return result;
        }

        public static string AfterDestroy()
        {
            var ping = new Ping("127.0.0.1");
            ping.DestroyPing();
            try { return ping.isDone ? "done" : "not done"; }
            catch (Exception e) { return e.GetType().Name + ": " + e.Message; }
        }
    }
}
