// The asset-bundle caches as scripts use them: a Cache is a handle, valid while the caching manager keeps it;
// the static calls below are the public face of the engine's *_Injected calls.
namespace TolvoEngine
{
    public partial struct Cache
    {
        int m_Handle;

        internal Cache(int handle) { m_Handle = handle; }

        public int handle { get { return m_Handle; } }
        public bool valid { get { return Cache_IsValid(m_Handle); } }
        public bool ready { get { return Cache_IsReady(m_Handle); } }
        public bool readOnly { get { return Cache_IsReadonly(m_Handle); } }
        public string path { get { return Cache_GetPath(m_Handle); } }
        public int index { get { return Cache_GetIndex(m_Handle); } }
        public long spaceFree { get { return Cache_GetSpaceFree(m_Handle); } }
        public long spaceOccupied { get { return Cache_GetCachingDiskSpaceUsed(m_Handle); } }
        public long maximumAvailableStorageSpace
        {
            get { return Cache_GetMaximumDiskSpaceAvailable(m_Handle); }
            set { Cache_SetMaximumDiskSpaceAvailable(m_Handle, value); }
        }
        public int expirationDelay
        {
            get { return Cache_GetExpirationDelay(m_Handle); }
            set { Cache_SetExpirationDelay(m_Handle, value); }
        }
        public bool ClearCache() { return Cache_ClearCache(m_Handle); }
        public bool ClearCache(int expiration) { return Cache_ClearCache_Expiration(m_Handle, expiration); }
    }

    public sealed partial class Caching
    {
        public static Cache defaultCache { get { Cache cache; get_defaultCache_Injected(out cache); return cache; } }
        public static Cache currentCacheForWriting
        {
            get { Cache cache; get_currentCacheForWriting_Injected(out cache); return cache; }
            set { set_currentCacheForWriting_Injected(ref value); }
        }
        public static Cache AddCache(string cachePath) { return AddCache(cachePath, false); }
        public static Cache AddCache(string cachePath, bool isReadonly)
        {
            Cache cache;
            AddCache_Injected(cachePath, isReadonly, out cache);
            return cache;
        }
        public static Cache GetCacheAt(int cacheIndex) { Cache cache; GetCacheAt_Injected(cacheIndex, out cache); return cache; }
        public static Cache GetCacheByPath(string cachePath) { Cache cache; GetCacheByPath_Injected(cachePath, out cache); return cache; }
        public static bool RemoveCache(Cache cache) { return RemoveCache_Injected(ref cache); }
        public static void MoveCacheBefore(Cache src, Cache dst) { MoveCacheBefore_Injected(ref src, ref dst); }
        public static void MoveCacheAfter(Cache src, Cache dst) { MoveCacheAfter_Injected(ref src, ref dst); }
        public static bool IsVersionCached(string url, Hash128 hash) { return IsVersionCached_Injected(url, "", ref hash); }
        public static bool MarkAsUsed(string url, Hash128 hash) { return MarkAsUsed_Injected(url, "", ref hash); }
    }
}
