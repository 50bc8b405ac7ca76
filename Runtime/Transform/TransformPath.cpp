// Lookup of transforms by path and building of transform paths. Names are compared byte for byte.
#include "Runtime/Transform/TransformPath.h"

#include <cstring>
#include <functional>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Main thread only, like every lookup here.
int32_t s_FindNesting = 0;

// One level of lookup nesting for the life of the object; Entered() is false when the limit is passed.
class FindNestingGuard
{
public:
    FindNestingGuard() : m_Entered(++s_FindNesting <= kTransformFindMaxNesting) {}
    ~FindNestingGuard() { --s_FindNesting; }
    FindNestingGuard(const FindNestingGuard&) = delete;
    FindNestingGuard& operator=(const FindNestingGuard&) = delete;
    bool Entered() const { return m_Entered; }

private:
    bool m_Entered;
};

bool IsParentSegment(const char* segment, size_t length)
{
    return length == 2 && segment[0] == '.' && segment[1] == '.';
}

// The shared steps of Find and FindTransformBelow after their own handling of an empty path.
Transform* FindFromSegments(Transform* t, const char* path, bool onlyActiveFirstLevel)
{
    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? static_cast<size_t>(separator - path) : std::strlen(path);
    if (IsParentSegment(path, length))
    {
        Transform* parent = t->GetParent();
        if (separator == nullptr)
            return parent;
        return parent != nullptr ? FindTransformBelow(parent, separator + 1) : nullptr;
    }
    const dynamic_array<Transform*>& children = t->GetChildrenInternal();
    for (size_t i = 0; i < children.size(); ++i)
    {
        Transform* child = children[i];
        if (child == nullptr)
            continue;
        GameObject* owner = child->GetGameObjectPtr();
        if (onlyActiveFirstLevel && (owner == nullptr || !owner->IsActiveInHierarchy()))
            continue;
        const char* name = child->GetName();
        if (std::strlen(name) != length || std::memcmp(name, path, length) != 0)
            continue;
        if (separator == nullptr)
            return child;
        // Same-named siblings are all tried.
        if (Transform* found = FindTransformBelow(child, separator + 1))
            return found;
    }
    return nullptr;
}
} // namespace

Transform* Transform::Find(const char* path, bool onlyActiveFirstLevel)
{
    FindNestingGuard guard;
    if (!guard.Entered())
        return nullptr;
    if (path[0] == '\0')
        return this;
    if (path[0] == '/')
        return FindTransformByAbsolutePath(path);
    return FindFromSegments(this, path, onlyActiveFirstLevel);
}

Transform* FindTransformBelow(Transform* from, const char* rest)
{
    FindNestingGuard guard;
    if (!guard.Entered())
        return nullptr;
    if (rest[0] == '\0')
        return from;
    if (rest[0] == '/')
        return FindTransformByAbsolutePath(rest);
    return FindFromSegments(from, rest, false);
}

Transform* FindTransformByAbsolutePath(const char* path)
{
    FindNestingGuard guard;
    if (!guard.Entered())
        return nullptr;
    const bool rooted = path[0] == '/';
    const char* remainder = rooted ? path + 1 : path;
    if (remainder[0] == '\0')
        return nullptr;
    ActiveGameObjectLists* lists = GetActiveGameObjectLists();
    if (lists == nullptr)
        return nullptr;
    for (GameObjectListNode* head : {&lists->tagged, &lists->untagged})
    {
        for (GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
        {
            GameObject* go = node->owner;
            if (go == nullptr)
                continue;
            // The first segment is compared as a prefix only: "Cube" is tried for "Cube2/Arm".
            const char* name = go->GetName();
            const size_t length = std::strlen(name);
            if (std::strncmp(name, remainder, length) != 0)
                continue;
            Transform* t = go->QueryTransform();
            if (t == nullptr || (rooted && t->GetParent() != nullptr))
                continue;
            const char* rest = remainder + length;
            if (rest[0] == '/')
                ++rest;
            Transform* result = rest[0] == '\0' ? t : t->Find(rest, true);
            if (result != nullptr)
                return result;
        }
    }
    return nullptr;
}

CoreString CalculateTransformPath(const Transform* transform, const Transform* root)
{
    dynamic_array<const Transform*> chain(kMemTempAlloc);
    chain.reserve(32);
    for (const Transform* t = transform; t != nullptr && t != root; t = t->GetParent())
        chain.push_back(t);
    CoreString path(kMemString);
    path.reserve(512);
    if (chain.empty())
        return path;
    for (size_t i = chain.size() - 1; i > 0; --i)
    {
        path.append(chain[i]->GetName());
        path.push_back('/');
    }
    path.append(transform->GetName());
    return path;
}

void AppendPathElement(CoreString& path, const char* name)
{
    if (path.empty())
    {
        path.assign(name);
        return;
    }
    const size_t length = std::strlen(name);
    const char* base = path.data();
    const bool inside = std::greater_equal<const char*>()(name, base) && std::less<const char*>()(name, base + path.size());
    const size_t offset = inside ? static_cast<size_t>(name - base) : 0;
    // Room first, so a name inside path stays where offset says.
    path.reserve(path.size() + 1 + length);
    path.push_back('/');
    path.append(inside ? path.data() + offset : name, length);
}
