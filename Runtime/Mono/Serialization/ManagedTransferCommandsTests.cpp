// Command lists of script classes: the field rules, the shapes of lists (callbacks, nesting, references-only
// filtering), the depth warning, enums, the table's publication and its slot limit.
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/MemoryStreamCache.h"
#include "Runtime/Serialize/SerializeTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/Serialization/ManagedFieldAccess.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/BinaryReadManagedFields.h"
#include "Runtime/Mono/Serialization/ManagedFieldsTestSupport.h"

namespace
{
class ManagedTransferCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartManagedFieldsRuntime()) << "the scripting runtime did not start"; }

    static ManagedBackEnd* BinaryRead() { return GetManagedBackEnd(ManagedBackEndKey{kManagedBackEndBinaryRead, 0}); }

    // The list as text: a field by name ("name[n]" when it owns n commands), callbacks as <before> and <after>.
    static std::vector<std::string> Describe(const char* className, ManagedBackEndKey key = {1, 0})
    {
        TransferCommandList list;
        BuildTransferCommandList(BinaryRead(), key, SerializationTestClass(className), list);
        std::vector<std::string> out;
        for (const TransferCommand& command : list.commands)
        {
            if (command.method != nullptr)
                out.push_back(command.isBeforeSerialize ? "<before>" : "<after>");
            else if (command.nestedCount != 0)
                out.push_back(std::string(command.fieldName) + "[" + std::to_string(command.nestedCount) + "]");
            else
                out.push_back(command.fieldName);
        }
        return out;
    }
    typedef std::vector<std::string> Names;
};

TEST_F(ManagedTransferCommandsTest, FieldRulesDecideWhichFieldsSerializeAndInWhichOrder)
{
    const struct
    {
        const char* className;
        Names expected;
    } kCases[] = {
        {"PrivateOnly", {}},
        {"PrivateSerialized", {"a", "b"}},
        {"MarkedPrivate", {"marked"}},
        // readonly, const, NonSerialized, static, Dictionary, delegates and events, jagged and 2D arrays, lists
        // of lists, object, non-serializable classes, interfaces: only the plain int remains; a serializable
        // class that holds a field of its own type keeps its other fields.
        {"Refused", {"node[1]", "v", "accepted"}},
        {"SelfReference", {"v", "other"}},
        {"DictionaryScript", {"mine"}},
        {"LeafScript", {"baseValue", "middleValue", "leafValue"}},
    };
    for (const auto& c : kCases)
    {
        Names names = Describe(c.className);
        // The nested command's own commands follow it; "Refused" lists node[1] then node's v.
        EXPECT_EQ(c.expected, names) << c.className;
    }
}

TEST_F(ManagedTransferCommandsTest, EachTableRowGetsItsOwnEntryAndEnumsTheirUnderlyingType)
{
    TransferCommandList list;
    BuildTransferCommandList(BinaryRead(), {1, 0}, SerializationTestClass("AllRows"), list);
    ManagedBackEnd* backEnd = BinaryRead();
    ASSERT_EQ(static_cast<size_t>(kManagedTypeRowCount), backEnd->entries.size());
    ASSERT_EQ(static_cast<size_t>(kManagedTypeRowCount + 1), list.commands.size());
    for (int32_t row = 0; row < kManagedTypeRowCount; ++row)
    {
        EXPECT_EQ(backEnd->entries[row].transferValue, list.commands[row].function) << "row " << row;
        EXPECT_EQ(backEnd->entries[row].metaFlags, list.commands[row].metaFlags) << "row " << row;
    }
    EXPECT_EQ(backEnd->referenceEntry.transferValue, list.commands.back().function);
    // Byte shares Boolean's functions, UInt16 Char's.
    EXPECT_EQ(backEnd->entries[kManagedRowByte].transferValue, backEnd->entries[kManagedRowBoolean].transferValue);
    EXPECT_EQ(backEnd->entries[kManagedRowUInt16].transferValue, backEnd->entries[kManagedRowChar].transferValue);

    LogTestCapture log;
    TransferCommandList enums;
    BuildTransferCommandList(backEnd, {1, 0}, SerializationTestClass("Enums"), enums);
    const ManagedTypeRow kExpected[] = {kManagedRowByte,   kManagedRowSByte,  kManagedRowInt16,
                                        kManagedRowUInt16, kManagedRowInt32,  kManagedRowUInt32};
    ASSERT_EQ(9u, enums.commands.size()); // six enums, the serializable long enum and its value, `after`
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(backEnd->entries[kExpected[i]].transferValue, enums.commands[i].function) << i;
    EXPECT_STREQ("serializableLongEnum", enums.commands[6].fieldName);
    EXPECT_EQ(1, enums.commands[6].nestedCount);
    EXPECT_EQ(backEnd->entries[kManagedRowInt64].transferValue, enums.commands[7].function);
    EXPECT_STREQ("after", enums.commands[8].fieldName);
    EXPECT_TRUE(log.HasEntry("Unsupported enum type 'TolvoSerializationTests.LongEnum' used for field 'longEnum' "
                               "in class 'Enums'"));
    EXPECT_TRUE(log.HasEntry("Unsupported enum type 'TolvoSerializationTests.ULongEnum' used for field "
                               "'ulongEnum' in class 'Enums'"));
}

TEST_F(ManagedTransferCommandsTest, ListShapesCarryCallbacksNestingAndArrays)
{
    EXPECT_EQ((Names{"<before>", "a", "nested[3]", "<before>", "v", "<after>", "structValue[3]", "<before>", "v",
                     "<after>", "b", "<after>"}),
              Describe("Receiver"));
    // The base implements the interface: one pair, around base and own fields.
    EXPECT_EQ((Names{"<before>", "baseField", "own", "<after>"}), Describe("DerivedReceiver"));
    EXPECT_EQ((Names{"<before>", "a", "<after>"}), Describe("ExplicitReceiver"));
    EXPECT_EQ((Names{"inner[3]", "a", "text", "reference", "innerStruct[3]", "x", "flag", "y", "innerArray[3]", "a",
                     "text", "reference", "structArray[3]", "x", "flag", "y", "innerList[3]", "a", "text", "reference",
                     "structList[3]", "x", "flag", "y", "onlyValues[2]", "a", "text", "holdsReference[2]", "a",
                     "reference", "tail"}),
              Describe("Nested"));
    TransferCommandList list;
    BuildTransferCommandList(BinaryRead(), {1, 0}, SerializationTestClass("WithFixedBuffers"), list);
    ASSERT_EQ(15u, list.commands.size()); // buffers[13] (12 buffers and `after`), tail
    EXPECT_EQ(13, list.commands[0].nestedCount);
    EXPECT_EQ(kFieldMetaFixedBuffer, list.commands[1].metaFlags & kFieldMetaFixedBuffer);
    EXPECT_EQ(BinaryRead()->entries[kManagedRowInt32].transferFixedBuffer, list.commands[1].function);
    EXPECT_EQ(kFieldMetaFixedBuffer | kFieldMetaBooleanInInteger, list.commands[2].metaFlags);
    EXPECT_EQ(0u, list.commands[13].metaFlags & kFieldMetaFixedBuffer);
}

TEST_F(ManagedTransferCommandsTest, ReferencesOnlyListsKeepReferenceHoldersAndCallbacks)
{
    const ManagedBackEndKey referencesOnly{kManagedBackEndPPtrRemap, 1};
    EXPECT_EQ((Names{"inner[1]", "reference", "innerArray[1]", "reference", "innerList[1]", "reference",
                     "holdsReference[1]", "reference"}),
              Describe("Nested", referencesOnly));
    EXPECT_EQ((Names{"styleValue", "reference"}), Describe("AllRows", referencesOnly));
    EXPECT_EQ((Names{"<before>", "nested[2]", "<before>", "<after>", "structValue[2]", "<before>", "<after>",
                     "<after>"}),
              Describe("Receiver", referencesOnly));
    EXPECT_EQ(Names{}, Describe("PrivateSerialized", referencesOnly));
}

TEST_F(ManagedTransferCommandsTest, DepthLimitDropsDeepClassFieldsWithOneWarning)
{
    LogTestCapture log;
    const Names names = Describe("DepthScript");
    // Chain8's int and struct survive (the struct nests further); its class, array and List fields do not.
    const Names tail(names.end() - 3, names.end());
    EXPECT_EQ((Names{"v", "s[1]", "a"}), tail);
    const std::string expected =
        "Serialization depth limit 7 exceeded at 'TolvoSerializationTests::Chain8.next'. There may be an object "
        "composition cycle in one or more of your serialized classes.\n\nSerialization hierarchy:\n"
        "8: TolvoSerializationTests::Chain8.next\n7: TolvoSerializationTests::Chain7.next\n"
        "6: TolvoSerializationTests::Chain6.next\n5: TolvoSerializationTests::Chain5.next\n"
        "4: TolvoSerializationTests::Chain4.next\n3: TolvoSerializationTests::Chain3.next\n"
        "2: TolvoSerializationTests::Chain2.next\n1: TolvoSerializationTests::Chain1.next\n"
        "0: TolvoSerializationTests::DepthScript.chain\n";
    EXPECT_TRUE(log.HasEntry(kLogTypeWarning, expected));
    int warnings = 0;
    for (const std::string& message : log.Messages())
        warnings += message.find("Serialization depth limit") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, warnings);
}

TEST_F(ManagedTransferCommandsTest, CallbackResolutionCreatesNoUnconstructedInstances)
{
    ManagedInvocation(FindManagedMethod(SerializationTestClass("CallbackLog"), "Reset", 0)).InvokeVoid();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((Names{"<before>", "a", "<after>"}), Describe("FinalizingReceiver"));
    ManagedInvocation(FindManagedMethod(SerializationTestClass("CallbackLog"), "CollectAndWait", 0)).InvokeVoid();
    EXPECT_EQ(0,
              ManagedInvocation(FindManagedMethod(SerializationTestClass("CallbackLog"), "UnconstructedFinalized", 0))
                  .InvokeInt32());
}

TEST_F(ManagedTransferCommandsTest, TwoThreadsBuildingOneClassShareThePublishedTable)
{
    ManagedClass* klass = SerializationTestClass("Nested");
    for (int round = 0; round < 4; ++round)
    {
        MonoScriptCache* cache = CreateMonoScriptCache(klass, 0);
        std::atomic<int> ready{0};
        TransferCommandList* results[2] = {nullptr, nullptr};
        auto build = [&](int index) {
            AttachThreadToManagedRuntime(GetRootManagedDomain());
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            bool warned = false;
            results[index] = GetClassTransferCommandList(cache, ManagedBackEndKey{1, 0}, warned);
        };
        std::thread first(build, 0);
        std::thread second(build, 1);
        first.join();
        second.join();
        ASSERT_NE(nullptr, results[0]);
        EXPECT_EQ(results[0], results[1]);
        EXPECT_EQ(31u, results[0]->commands.size());
        bool warned = false;
        EXPECT_EQ(results[0], GetClassTransferCommandList(cache, ManagedBackEndKey{1, 0}, warned));
        // Keys without a registered back end have no slot: their callers build a temporary list.
        EXPECT_EQ(nullptr, GetClassTransferCommandList(cache, ManagedBackEndKey{2, 0}, warned));
        EXPECT_EQ(nullptr, GetClassTransferCommandList(cache, ManagedBackEndKey{kManagedBackEndJsonWrite, 0}, warned));
        // The five built-in keys have theirs.
        for (ManagedBackEndKey key : {ManagedBackEndKey{3, 0}, ManagedBackEndKey{6, 0}, ManagedBackEndKey{7, 1},
                                      ManagedBackEndKey{5, 0}})
            EXPECT_NE(nullptr, GetClassTransferCommandList(cache, key, warned));
        ReleaseScriptCache(cache);
    }
    bool warned = false;
    EXPECT_EQ(nullptr, GetClassTransferCommandList(nullptr, ManagedBackEndKey{1, 0}, warned));
}

void WriteInt32(const TransferCommand& command, ManagedTransferState& state)
{
    int32_t value = 0;
    std::memcpy(&value, GetManagedFieldAddress(state, command.offset), sizeof(value));
    static_cast<BinaryWriteSerializer*>(state.transfer)->TransferPrimitive(value);
}

void WriteArrayField(const TransferCommand& command, ManagedTransferState& state)
{
    RunArrayFieldCommand(command, state, false);
}

TEST_F(ManagedTransferCommandsTest, TheWritersNestedArrayFunctionWritesCompleteElements)
{
    // A writer descriptor for the test: the int32 row, the array frame and the nested-array element function.
    ManagedBackEnd* writer = CreateManagedBackEnd();
    FillBinaryReadBackEnd(*writer);
    writer->entries[kManagedRowInt32].transferValue = &WriteInt32;
    writer->transferArrayField = &WriteArrayField;
    writer->nestedEntry.transferArrayElements = &WriteNestedArrayElements;
    ManagedClass* klass = SerializationTestClass("PairArray");
    TransferCommandList list;
    BuildTransferCommandList(writer, {kManagedBackEndBinaryWrite, 0}, klass, list);
    ASSERT_EQ(3u, list.commands.size());

    ManagedObject* object = CreateManagedObject(klass);
    ManagedClass* pairClass = SerializationTestClass("IntPair");
    ManagedArray pairs = CreateManagedArray(pairClass, sizeof(void*), 3);
    for (uint32_t i : {0u, 2u})
    {
        ManagedObject* pair = CreateManagedObject(pairClass);
        SetFieldValue<int32_t>(pair, "x", static_cast<int32_t>(i));
        SetFieldValue<int32_t>(pair, "y", static_cast<int32_t>(i) + 100);
        SetManagedArrayObjectElement(pairs, i, pair);
    }
    SetFieldValue(object, "pairs", AsManagedObject(pairs));
    const std::vector<uint8_t> bytes = WriteBytesWith(
        [&](BinaryWriteSerializer& serializer) { RunTransferCommands(list, &serializer, object, klass); });
    ManagedFieldStream expected;
    expected.Values<int32_t>({3, 0, 100, 10, 20, 2, 102});
    EXPECT_EQ(expected.Bytes(), bytes);
    // The null element was replaced by a constructed object, stored into the array.
    ManagedObject* middle = GetManagedArrayObjectElement(pairs, 1);
    ASSERT_NE(nullptr, middle);
    EXPECT_EQ(1, GetFieldValue<uint8_t>(middle, "constructed"));
    TOLVO_DELETE(writer, kMemSerialization);
}

void FillNineSlots(ManagedClass* klass, ClassTransferCommands& table, bool& warned)
{
    for (uint8_t i = 0; i < 9; ++i)
        BuildClassCommandSlot(GetManagedBackEnd({1, 0}), ManagedBackEndKey{static_cast<uint8_t>(20 + i), 0}, klass,
                              table, warned);
}

TEST_F(ManagedTransferCommandsTest, AFillerCannotAddATenthSlot)
{
    RegisterClassCommandTableFiller(&FillNineSlots);
    RegisterClassCommandTableFiller(&FillNineSlots);
    MonoScriptCache* cache = CreateMonoScriptCache(SerializationTestClass("LeafScript"), 0);
    bool warned = false;
    EXPECT_NE(nullptr, GetClassTransferCommandList(cache, ManagedBackEndKey{1, 0}, warned));
    const ClassTransferCommands* table = cache->transferCommands.load();
    EXPECT_EQ(kClassTransferCommandSlots, table->count);
    // After the five built-in keys the filler's fourth key took the last slot; its fifth found no room and runs
    // on a temporary list.
    EXPECT_NE(nullptr, GetClassTransferCommandList(cache, ManagedBackEndKey{23, 0}, warned));
    EXPECT_EQ(nullptr, GetClassTransferCommandList(cache, ManagedBackEndKey{24, 0}, warned));
    UnregisterClassCommandTableFiller(&FillNineSlots);
    ReleaseScriptCache(cache);

    ManagedClass* klass = SerializationTestClass("LeafScript");
    ManagedObject* object = CreateManagedObject(klass);
    ManagedFieldStream stream;
    stream.Values<int32_t>({1, 2, 3});
    MemoryStreamCacheReader reader(stream.Bytes().data(), static_cast<uint32_t>(stream.Bytes().size()));
    BinaryReadSerializer serializer(0, kMemBaseObject);
    serializer.GetCursor().Begin(&reader, 0, static_cast<uint32_t>(stream.Bytes().size()));
    TransferManagedFields(serializer, object, klass, nullptr);
    EXPECT_EQ(12u, serializer.GetCursor().End());
    EXPECT_EQ(3, GetFieldValue<int32_t>(object, "leafValue"));
}
} // namespace
