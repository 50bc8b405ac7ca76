// Managed side of the text asset tests: a text asset made from script, and its text and bytes described as one
// string per case.
using System;
using TolvoEngine;

namespace TolvoTests
{
    public static class TextAssetChecks
    {
        public static TextAsset Create(string text) { return new TextAsset(text); }

        public static string Text(TextAsset asset)
        {
            try { return asset.text; }
            catch (Exception e) { return e.GetType().FullName; }
        }

        // "<length>:<byte>,<byte>,..."
        public static string Bytes(TextAsset asset)
        {
            try
            {
                byte[] bytes = asset.bytes;
                return bytes.Length + ":" + string.Join(",", bytes);
            }
            catch (Exception e) { return e.GetType().FullName; }
        }
    }
}
