#include "Runtime/Utilities/DynamicLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>

#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// The C math library is loaded in every test process, so it can be opened by its soname and by the absolute
// path the loader reports for it.
const char* kMathLibrary = "libm.so.6";

std::string MathLibraryAbsolutePath()
{
    Dl_info info = {};
    double (*cosine)(double) = &std::cos;
    if (dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
}
}

TEST(DynamicLibrary, SamePathOpensOnceAndFailedLoadsAreNotRemembered)
{
    void* first = LoadDynamicLibrary(kMathLibrary, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadDynamicLibrary(kMathLibrary, true), first);
    EXPECT_EQ(GetLoadedDynamicLibrary(kMathLibrary), first);

    LogTestCapture log;
    EXPECT_EQ(LoadDynamicLibrary("/nonexistent/libnothing.so", false), nullptr);
    EXPECT_EQ(GetLoadedDynamicLibrary("/nonexistent/libnothing.so"), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    UnloadDynamicLibrary(CoreString(kMathLibrary));
    UnloadDynamicLibrary(CoreString("/never/loaded.so"));
}

TEST(DynamicLibrary, TwoSpellingsAreTwoEntriesAndUnloadByHandleDropsTheFirst)
{
    const std::string absolute = MathLibraryAbsolutePath();
    ASSERT_FALSE(absolute.empty());
    ASSERT_EQ(absolute[0], '/');
    void* bySoname = LoadDynamicLibrary(kMathLibrary, false);
    void* byPath = LoadDynamicLibrary(absolute.c_str(), false);
    ASSERT_NE(bySoname, nullptr);
    EXPECT_EQ(bySoname, byPath);  // the loader shares one handle

    // "/..." sorts before "libm...", so unloading by handle forgets the absolute path's entry only; the
    // soname's entry keeps answering without a new dlopen (the loader still holds a reference from it).
    UnloadDynamicLibrary(bySoname);
    EXPECT_EQ(LoadDynamicLibrary(kMathLibrary, false), bySoname);
    UnloadDynamicLibrary(CoreString(kMathLibrary));
}

TEST(DynamicLibrary, SymbolLookups)
{
    void* library = LoadDynamicLibrary(kMathLibrary, false);
    ASSERT_NE(library, nullptr);
    LogTestCapture log;
    EXPECT_NE(LookupSymbol(library, "cos", false), nullptr);
    EXPECT_NE(LookupSymbol(library, CoreString("sin")), nullptr);
    EXPECT_EQ(LookupSymbol(library, "tolvo_no_such_symbol", true), nullptr);
    EXPECT_TRUE(log.Entries().empty());

    EXPECT_EQ(LookupSymbol(library, "tolvo_no_such_symbol", false), nullptr);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].message.rfind("Could not load symbol tolvo_no_such_symbol : ", 0), 0u);
    EXPECT_NE(log.Entries()[0].message.find("tolvo_no_such_symbol"), std::string::npos);
    EXPECT_EQ(log.Entries()[0].mode & kLogModeError, kLogModeError);

    EXPECT_NE(LoadLibraryAndLookupSymbol(kMathLibrary, "tan"), nullptr);
    EXPECT_EQ(LoadLibraryAndLookupSymbol("/nonexistent/libnothing.so", "tan"), nullptr);
    EXPECT_EQ(log.Entries().size(), 1u);  // a library that does not open is the caller's to report
    UnloadDynamicLibrary(CoreString(kMathLibrary));
}

TEST(DynamicLibrary, LookupSymbolsStopsAtTheFirstMissingName)
{
    LogTestCapture log;
    void* cosine = nullptr;
    void* sine = nullptr;
    EXPECT_TRUE(LoadLibraryAndLookupSymbols(kMathLibrary, "cos", &cosine, "sin", &sine, nullptr));
    EXPECT_NE(cosine, nullptr);
    EXPECT_NE(sine, nullptr);

    void* missing = reinterpret_cast<void*>(1);
    void* untouched = reinterpret_cast<void*>(2);
    EXPECT_FALSE(LoadLibraryAndLookupSymbols(kMathLibrary, "tolvo_missing", &missing, "cos", &untouched, nullptr));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(untouched, reinterpret_cast<void*>(2));
    EXPECT_EQ(log.Entries().size(), 1u);

    void* fromNowhere = reinterpret_cast<void*>(3);
    EXPECT_FALSE(LoadLibraryAndLookupSymbols("/nonexistent/libnothing.so", "cos", &fromNowhere, nullptr));
    EXPECT_EQ(fromNowhere, nullptr);
    UnloadDynamicLibrary(CoreString(kMathLibrary));
}

TEST(DynamicLibrary, ExtensionIsAlwaysAppended)
{
    EXPECT_EQ(AppendDynamicLibraryExtension(CoreString("libfoo")), "libfoo.so");
    EXPECT_EQ(AppendDynamicLibraryExtension(CoreString("libfoo.so")), "libfoo.so.so");
}
