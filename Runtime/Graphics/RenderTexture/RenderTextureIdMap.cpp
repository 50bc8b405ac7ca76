#include "Runtime/Graphics/RenderTexture/RenderTextureIdMap.h"

#include <unordered_map>

#include "Runtime/Threads/ReadWriteLock.h"

namespace
{
struct IdMap
{
    ReadWriteLock lock;
    std::unordered_map<TextureID, RenderTexture*> textures;
};
IdMap* s_Map = nullptr;
} // namespace

void RenderTextureIdMap::Create()
{
    if (s_Map == nullptr)
        s_Map = new IdMap();
}

void RenderTextureIdMap::Destroy()
{
    delete s_Map;
    s_Map = nullptr;
}

bool RenderTextureIdMap::Exists()
{
    return s_Map != nullptr;
}

void RenderTextureIdMap::Insert(TextureID id, RenderTexture* texture)
{
    if (s_Map == nullptr)
        return;
    ReadWriteLock::AutoWriteLock lock(s_Map->lock);
    s_Map->textures[id] = texture;
}

void RenderTextureIdMap::Remove(TextureID id)
{
    if (s_Map == nullptr)
        return;
    ReadWriteLock::AutoWriteLock lock(s_Map->lock);
    s_Map->textures.erase(id);
}

RenderTexture* RenderTextureIdMap::Find(TextureID id)
{
    if (s_Map == nullptr)
        return nullptr;
    ReadWriteLock::AutoReadLock lock(s_Map->lock);
    auto found = s_Map->textures.find(id);
    return found != s_Map->textures.end() ? found->second : nullptr;
}
