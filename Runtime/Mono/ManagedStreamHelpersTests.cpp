// Native files over managed streams, end to end against the real runtime: ManagedStreamFile reading a
// MemoryStream through the managed helpers, and a throwing stream.
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/VirtualFileSystem/ManagedStreamFile.h"

namespace
{
class ManagedStreams : public MonoRuntimeTest
{
protected:
    ManagedObject* Stream(const char* factory)
    {
        return ManagedInvocation(TestMethod("Streams", factory)).InvokeObject();
    }
};
} // namespace

TEST_F(ManagedStreams, HelpersAreInstalledByTheLoadPass)
{
    const ManagedStreamServices& services = GetManagedStreamServices();
    ASSERT_NE(nullptr, services.read);
    ASSERT_NE(nullptr, services.seek);
    ASSERT_NE(nullptr, services.length);
    ManagedObject* stream = Stream("Digits");
    int64_t length = 0;
    EXPECT_TRUE(services.length(stream, &length));
    EXPECT_EQ(10, length);
    int64_t position = 0;
    EXPECT_TRUE(services.seek(-3, kManagedSeekEnd, stream, &position));
    EXPECT_EQ(7, position);
    ManagedObject* buffer = services.createByteArray(8);
    int32_t read = 0;
    EXPECT_TRUE(services.read(buffer, 2, 6, stream, &read));
    EXPECT_EQ(3, read);
    EXPECT_EQ('7', services.byteArrayData(buffer)[2]);
}

TEST_F(ManagedStreams, FileReadsTheStreamThroughItsBuffer)
{
    ManagedObject* stream = Stream("Digits");
    ManagedGCHandle handle;
    handle.AcquireStrong(stream);
    ManagedStreamFile file(stream, handle, GetRootManagedDomain(), 4);
    EXPECT_EQ(10u, file.Size());
    char bytes[8] = {};
    uint64_t got = 0;
    EXPECT_TRUE(file.ReadAt(3, 5, bytes, &got));
    EXPECT_EQ(5u, got);
    EXPECT_EQ("34567", std::string(bytes, 5));
    EXPECT_TRUE(file.ReadAt(8, 8, bytes, &got));
    EXPECT_EQ(2u, got);
    EXPECT_EQ("89", std::string(bytes, 2));
    file.Close();
}

TEST_F(ManagedStreams, AThrowingStreamFailsTheReadAndIsLogged)
{
    ManagedObject* stream = Stream("Throwing");
    ManagedGCHandle handle;
    handle.AcquireStrong(stream);
    ManagedStreamFile file(stream, handle, GetRootManagedDomain(), 16);
    LogTestCapture capture;
    char bytes[4];
    uint64_t got = 0;
    EXPECT_FALSE(file.ReadAt(0, 4, bytes, &got));
    EXPECT_EQ(0u, got);
    bool logged = false;
    for (const auto& entry : capture.Entries())
        logged = logged || entry.message == "IOException: stream read failed";
    EXPECT_TRUE(logged);
    file.Close();
}
