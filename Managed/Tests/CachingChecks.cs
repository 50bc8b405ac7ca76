// Managed side of the caching-binding tests: each case calls the Caching and Cache API as a script does and
// describes the answer or the exception in one string.
using System;
using System.Collections.Generic;
using TolvoEngine;

namespace TolvoTests
{
    public static class CachingChecks
    {
        static string Describe(Exception e) { return e.GetType().FullName + ": " + e.Message; }

        static Cache Invalid() { return Caching.GetCacheByPath("/no/such/cache/folder"); }

        public static string Run(string name, string argument)
        {
            try { return RunCase(name, argument); }
            catch (Exception e) { return Describe(e); }
        }

        static string RunCase(string name, string argument)
        {
            switch (name)
            {
            case "invalidHandle":
                return Invalid().handle + "," + Invalid().valid + "," + Invalid().index;
            case "invalidPath": return Invalid().path;
            case "invalidReady": return Invalid().ready.ToString();
            case "invalidSpaceFree": return Invalid().spaceFree.ToString();
            case "invalidSetDelay": { Cache c = Invalid(); c.expirationDelay = 5; return ""; }
            case "invalidClear": return Invalid().ClearCache(5).ToString();
            case "cacheAt": return Caching.GetCacheAt(int.Parse(argument)).path;
            case "cacheByPath": return Caching.GetCacheByPath(argument).handle.ToString();
            case "removeInvalid": return Caching.RemoveCache(Invalid()).ToString();
            case "removeDefault": return Caching.RemoveCache(Caching.defaultCache).ToString();
            case "moveInvalidSource": Caching.MoveCacheBefore(Invalid(), Caching.defaultCache); return "";
            case "moveInvalidDestination": Caching.MoveCacheAfter(Caching.defaultCache, Invalid()); return "";
            case "moveOntoItself": Caching.MoveCacheBefore(Caching.defaultCache, Caching.defaultCache); return "";
            case "writeToInvalid": Caching.currentCacheForWriting = Invalid(); return "";
            case "writeTo": Caching.currentCacheForWriting = Caching.GetCacheByPath(argument); return Caching.currentCacheForWriting.path;
            case "addCache": return Caching.AddCache(argument, true).index.ToString();
            case "setDelay":
                Caching.expirationDelay = int.Parse(argument);
                return Caching.expirationDelay + "," + Caching.defaultCache.expirationDelay;
            case "counts":
                return Caching.cacheCount + "," + Caching.ready + "," + (Caching.defaultCache.handle == Caching.currentCacheForWriting.handle);
            case "versions":
            {
                var list = new List<Hash128>(10);
                list.Add(new Hash128());
                Caching.GetCachedVersionsInternal(argument, list);
                Hash128[] array = Caching.GetCachedVersions(argument);
                return list.Count + "," + list.Capacity + "," + array.Length + "," + (list.Count > 0 ? list[0].m_u32_0 : 0);
            }
            case "versionsIntoShortList":
            {
                var list = new List<Hash128>();
                Caching.GetCachedVersionsInternal(argument, list);
                return list.Count + "," + (list.Count == 0 || list.Capacity >= list.Count);
            }
            case "index":
            {
                CacheIndex[] index = Caching.index;
                return index.Length + (index.Length > 0 ? "," + index[0].name : "");
            }
            }
            return "unknown case " + name;
        }
    }
}
