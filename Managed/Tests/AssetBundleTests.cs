// Managed callers of the asset-bundle module's internal calls, for AssetBundleBindingsTests: each answers a
// text the native test compares, exceptions as "<type>: <message>".
using System;
using TolvoEngine;

namespace TolvoTests
{
    public static class AssetBundleCalls
    {
        static string Describe(AssetBundle bundle)
        {
            if (bundle == null)
                return "null";
            return string.Join(",", (string[])bundle.GetAllAssetNames()) + "|" + bundle.Contains("assets/a") + "|" +
                   bundle.isStreamedSceneAssetBundle + "|" + ((string[])bundle.GetAllScenePaths()).Length;
        }

        static string Caught(Func<string> call)
        {
            try { return call(); }
            catch (Exception e) { return e.GetType().FullName + ": " + e.Message; }
        }

        public static string FromFile(string path)
        {
            AssetBundle bundle = AssetBundle.LoadFromFile(path, 0, 0);
            string text = Describe(bundle);
            AssetBundle[] loaded = AssetBundle.GetAllLoadedAssetBundles();
            text += "|" + loaded.Length;
            TolvoEngine.Object asset = bundle != null ? bundle.LoadAsset("assets/b", typeof(TolvoEngine.Object)) : null;
            text += "|" + (asset != null ? asset.GetType().Name : "none");
            if (bundle != null)
                bundle.Unload(true);
            return text + "|" + AssetBundle.GetAllLoadedAssetBundles().Length;
        }

        public static string FromMemory(byte[] bytes)
        {
            AssetBundle bundle = AssetBundle.LoadFromMemory(bytes, 0);
            string text = Describe(bundle);
            if (bundle != null)
                bundle.Unload(false);
            return text + "|" + (AssetBundle.LoadFromMemoryAsync(null, 0) == null);
        }

        // The request is handed back so that the native test can let its operation go.
        public static object StartFromFile(string path)
        {
            return AssetBundle.LoadFromFileAsync(path, 0, 0);
        }

        public static string RequestedBundle(object request)
        {
            AssetBundle bundle = ((AssetBundleCreateRequest)request).assetBundle;
            string text = Describe(bundle);
            if (bundle != null)
                AssetBundle.UnloadAllAssetBundles(true);
            return text;
        }

        public static string Refusals(string sceneBundlePath)
        {
            string text = Caught(() => new AssetBundleCreateRequest().assetBundle == null ? "null" : "bundle");
            text += "\n" + Caught(() => { var unused = new AssetBundleRequest().asset; return unused != null ? "asset" : "asset"; });
            AssetBundle scenes = AssetBundle.LoadFromFile(sceneBundlePath, 0, 0);
            text += "\n" + Describe(scenes);
            text += "\n" + Caught(() => scenes.LoadAsset("nothing", typeof(TolvoEngine.Object)) == null ? "null" : "asset");
            text += "\n" + Caught(() => scenes.LoadAssetAsync("nothing", typeof(TolvoEngine.Object)) == null ? "null" : "request");
            text += "\n" + (AssetBundle.Load() == null) + "," + (AssetBundle.LoadAsync() == null) + "," +
                    (AssetBundle.LoadAll() == null);
            AssetBundleUtility.PatchAssetBundles(null, null);
            scenes.Unload(true);
            return text;
        }
    }
}
