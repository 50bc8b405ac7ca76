#include "Runtime/Serialize/InstanceIDRemapper.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
std::vector<InstanceID> VisitedIDs(const InstanceIDRemapper& remapper, int32_t fileIndex)
{
    std::vector<InstanceID> ids;
    remapper.VisitFile(fileIndex, [&](InstanceID id) { ids.push_back(id); });
    return ids;
}

// Checks both directions and the visit order of file 0 against a plain model of its mapping (file 1 holds one
// identifier besides).
void ExpectMatchesModel(const InstanceIDRemapper& remapper, const std::map<int64_t, InstanceID>& model)
{
    std::vector<InstanceID> expectedOrder;
    for (const auto& entry : model)
    {
        EXPECT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier{0, entry.first}), entry.second) << entry.first;
        SerializedObjectIdentifier back;
        ASSERT_TRUE(remapper.InstanceIDToIdentifier(entry.second, back));
        EXPECT_EQ(back.serializedFileIndex, 0);
        EXPECT_EQ(back.localIdentifierInFile, entry.first);
        expectedOrder.push_back(entry.second);
    }
    EXPECT_EQ(VisitedIDs(remapper, 0), expectedOrder);
    EXPECT_EQ(remapper.GetMappedCount(), model.size() + 1);
}
} // namespace

TEST(InstanceIDRemapper, IdentifiersInAnyOrderMapBothWaysAndVisitInIdentifierOrder)
{
    InstanceIDRemapper remapper;
    std::map<int64_t, InstanceID> model;
    remapper.GetOrCreateInstanceID(SerializedObjectIdentifier{1, 5});
    // Ascending runs, identifiers below the run, large hashes and negative identifiers.
    for (int64_t local : std::initializer_list<int64_t>{1, 2, 3, 10, 5, -7, 4, 0x7FFFFFFFFFFF0000, 11, 6, -8000000000})
    {
        const InstanceID id = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier{0, local});
        EXPECT_GT(id, 0);
        EXPECT_EQ(remapper.GetOrCreateInstanceID(SerializedObjectIdentifier{0, local}), id);
        model[local] = id;
    }
    ExpectMatchesModel(remapper, model);
    EXPECT_EQ(remapper.FindInstanceID(SerializedObjectIdentifier{0, 7}), 0);

    // Forgotten identifiers, in the run and out of it; one comes back with a new id.
    for (int64_t local : std::initializer_list<int64_t>{3, 5, 0x7FFFFFFFFFFF0000})
    {
        remapper.ForgetInstanceID(model[local]);
        model.erase(local);
    }
    ExpectMatchesModel(remapper, model);
    model[3] = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier{0, 3});
    ExpectMatchesModel(remapper, model);

    // Rebinding: an id taken from elsewhere (also one no id slot holds) and an identifier moved to another id.
    remapper.BindInstanceID(-41, SerializedObjectIdentifier{0, 2});
    model[2] = -41;
    remapper.BindInstanceID(model[10], SerializedObjectIdentifier{0, 12});
    model[12] = model[10];
    model.erase(10);
    ExpectMatchesModel(remapper, model);

    // Forgetting the file returns its ids in identifier order and leaves the other file alone.
    dynamic_array<InstanceID> forgotten(kMemTempAlloc);
    remapper.ForgetFileInstanceIDs(0, forgotten);
    std::vector<InstanceID> expected;
    for (const auto& entry : model)
        expected.push_back(entry.second);
    EXPECT_EQ(std::vector<InstanceID>(forgotten.begin(), forgotten.end()), expected);
    EXPECT_TRUE(VisitedIDs(remapper, 0).empty());
    EXPECT_EQ(remapper.GetMappedCount(), 1u);
    SerializedObjectIdentifier gone;
    EXPECT_FALSE(remapper.InstanceIDToIdentifier(-41, gone));
    EXPECT_EQ(gone.serializedFileIndex, -1);
    EXPECT_NE(remapper.FindInstanceID(SerializedObjectIdentifier{1, 5}), 0);
}

TEST(InstanceIDRemapper, ManyFilesLoadedAndForgottenInTurn)
{
    // Ids keep rising across many pages of the id table while files come and go.
    InstanceIDRemapper remapper;
    for (int32_t file = 0; file < 6; ++file)
    {
        for (int64_t local = 1; local <= 5000; ++local)
            remapper.GetOrCreateInstanceID(SerializedObjectIdentifier{file, local});
        const InstanceID last = remapper.FindInstanceID(SerializedObjectIdentifier{file, 5000});
        SerializedObjectIdentifier back;
        ASSERT_TRUE(remapper.InstanceIDToIdentifier(last, back));
        EXPECT_EQ(back.serializedFileIndex, file);
        EXPECT_EQ(back.localIdentifierInFile, 5000);
        if (file > 0)
        {
            dynamic_array<InstanceID> forgotten(kMemTempAlloc);
            remapper.ForgetFileInstanceIDs(file - 1, forgotten);
            EXPECT_EQ(forgotten.size(), 5000u);
        }
        EXPECT_EQ(remapper.GetMappedCount(), 5000u);
    }
}
