// The asset-bundle module's classes: the extern declarations come from AssetBundleModule.bindings; here are
// their bases and the few plain members scripts reach the internal forms through.
using System;

namespace TolvoEngine
{
    public sealed partial class AssetBundle : Object
    {
        private AssetBundle() {}

        public static AssetBundle[] GetAllLoadedAssetBundles()
        {
            return (AssetBundle[])GetAllLoadedAssetBundles_Internal();
        }

        public Object LoadAsset(string name, Type type)
        {
            return LoadAsset_Internal(name, type);
        }

        public AssetBundleRequest LoadAssetAsync(string name, Type type)
        {
            return (AssetBundleRequest)LoadAssetAsync_Internal(name, type);
        }

        public Object[] LoadAssetWithSubAssets(string name, Type type)
        {
            return (Object[])LoadAssetWithSubAssets_Internal(name, type);
        }

        public static AssetBundle LoadFromStream(System.IO.Stream stream, uint crc, uint managedReadBufferSize)
        {
            return LoadFromStreamInternal(stream, crc, managedReadBufferSize);
        }
    }

    public sealed partial class AssetBundleManifest : Object
    {
        private AssetBundleManifest() {}

        public Hash128 GetAssetBundleHash(string assetBundleName)
        {
            Hash128 value;
            INTERNAL_CALL_GetAssetBundleHash(this, assetBundleName, out value);
            return value;
        }
    }

    public partial class AssetBundleCreateRequest : AsyncOperation {}

    public partial class AssetBundleRequest : AsyncOperation {}
}
