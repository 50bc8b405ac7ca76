// `ResourceManager` (class 147, game-manager slot 12): the table from resource path to object of the game's
// resources folders, and each resource's dependencies, made resident scripts first. The table does not keep
// its objects alive (the class holds no references for unloading to walk).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/TagManager.h"

class ResourceManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager)

    struct Dependency
    {
        PPtr<Object> m_Object;
        std::vector<PPtr<Object>> m_Dependencies;

        static const char* GetTypeString() { return "ResourceManager_Dependency"; }
        template <class Serializer>
        void Serialize(Serializer& serializer)
        {
            serializer.Transfer(m_Object, "m_Object");
            serializer.Transfer(m_Dependencies, "m_Dependencies");
            serializer.Align();
        }
    };
    typedef std::multimap<CoreString, PPtr<Object>, CoreStringByteLess> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    static void RegisterClass(const char* module);
    bool SkipsReferenceScan() const override { return true; }

    // The entries of a path; ASCII letters of the query are lowered first (stored keys are lower case).
    Range GetPathRange(const CoreString& path) const;
    Range GetAllResources() const { return Range(m_Container.begin(), m_Container.end()); }
    void PreloadDependencies(InstanceID id);
    void CollectDependencies(InstanceID id, dynamic_array<InstanceID>& out) const;
    void ClearDependencyInfo() { m_DependentAssets.clear(); }

    // Building the tables (the fixture writer and tests); the dependency table is kept sorted.
    void AddResource(const CoreString& path, InstanceID object) { m_Container.emplace(path, PPtr<Object>(object)); }
    void SetDependencies(InstanceID object, const std::vector<InstanceID>& dependencies);

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_Container, "m_Container");
        serializer.Transfer(m_DependentAssets, "m_DependentAssets");
        serializer.Align();
        if constexpr (Serializer::kIsReadingStatic)
            SortDependencies();
    }

private:
    const Dependency* FindDependency(InstanceID id) const;
    void SortDependencies();
    void PreloadPass(InstanceID id, bool scriptsOnly);
    template <class Enter, class Visit>
    void WalkDependencies(InstanceID root, Enter enter, Visit visit) const;

    std::vector<Dependency> m_DependentAssets;
    Container m_Container;
};

ResourceManager* GetResourceManager();
