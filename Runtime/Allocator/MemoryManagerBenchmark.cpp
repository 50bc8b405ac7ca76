// Allocate/free throughput of the memory manager with the default allocator set-up, of its bucket and
// temporary allocators on their own, against glibc malloc, mimalloc and jemalloc: 16-128-byte blocks and mixed
// sizes at 1, 4 and 15 threads, and the bump speed of temporary memory.
//
// mimalloc and jemalloc are loaded with dlopen(RTLD_LOCAL) and called through mi_malloc/mi_free and
// mallocx/dallocx: linked normally, either would replace the process's malloc and skew every other row.
// Debian's jemalloc uses static TLS, which a dlopen'ed library only gets with a larger surplus: the program
// re-executes itself once with that glibc tunable set.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BucketAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Threads/AtomicPointerTag.h"

namespace
{
constexpr int kBatch = 256;

// Deterministic size sequences: small is 16..128 bytes; mixed is mostly small with some up to 64 KB.
std::vector<size_t> MakeSizes(bool mixed, int seed)
{
    std::vector<size_t> sizes(kBatch);
    unsigned state = 2463534242u + static_cast<unsigned>(seed) * 7919u;
    for (size_t& size : sizes)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        if (!mixed)
            size = 16 + state % 113;
        else if (state % 10 < 7)
            size = 16 + state % 241;
        else if (state % 10 < 9)
            size = 256 + state % 3840;
        else
            size = 4096 + state % 61440;
    }
    return sizes;
}

struct ExternalAllocators
{
    void* (*miMalloc)(size_t) = nullptr;
    void (*miFree)(void*) = nullptr;
    void* (*jeMallocx)(size_t, int) = nullptr;
    void (*jeDallocx)(void*, int) = nullptr;

    ExternalAllocators()
    {
        if (void* mi = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL))
        {
            miMalloc = reinterpret_cast<void* (*)(size_t)>(dlsym(mi, "mi_malloc"));
            miFree = reinterpret_cast<void (*)(void*)>(dlsym(mi, "mi_free"));
        }
        if (void* je = dlopen("libjemalloc.so.2", RTLD_NOW | RTLD_LOCAL))
        {
            jeMallocx = reinterpret_cast<void* (*)(size_t, int)>(dlsym(je, "mallocx"));
            jeDallocx = reinterpret_cast<void (*)(void*, int)>(dlsym(je, "dallocx"));
        }
    }
};
ExternalAllocators& External()
{
    static ExternalAllocators s_External;
    return s_External;
}

// Benchmark threads are not engine threads: each gives itself temporary memory on first use (its stack
// allocator lives until the process ends).
void EnsureThreadInitialized()
{
    if (TLSAllocator::GetCurrentAllocator() == nullptr)
        GetMemoryManager().ThreadInitialize(1048576);
}

struct ManagerHeap
{
    static void* Allocate(size_t size) { return MallocWithLabel(size, 16, kMemDefault); }
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemDefault); }
};
struct BucketHeap
{
    static AllocatorBase* Bucket() { return GetMemoryManager().GetBucketAllocator(); }
    static void* Allocate(size_t size) { return Bucket()->Allocate(size, 16); }
    static void Free(void* ptr) { Bucket()->Deallocate(ptr); }
};
struct TempHeap
{
    static void* Allocate(size_t size) { return MallocWithLabel(size, 16, kMemTempAlloc); }
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemTempAlloc); }
};
struct StackHeap
{
    static void* Allocate(size_t size) { return TLSAllocator::GetCurrentAllocator()->Allocate(size, 16); }
    static void Free(void* ptr) { TLSAllocator::GetCurrentAllocator()->Deallocate(ptr); }
};
struct JobTempHeap
{
    static void* Allocate(size_t size) { return MallocWithLabel(size, 16, kMemTempJobAlloc); }
    static void Free(void* ptr) { FreeWithLabel(ptr, kMemTempJobAlloc); }
};
struct GlibcHeap
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Free(void* ptr) { std::free(ptr); }
};
struct MimallocHeap
{
    static void* Allocate(size_t size) { return External().miMalloc(size); }
    static void Free(void* ptr) { External().miFree(ptr); }
};
struct JemallocHeap
{
    static void* Allocate(size_t size) { return External().jeMallocx(size, 0); }
    static void Free(void* ptr) { External().jeDallocx(ptr, 0); }
};

template <class Heap>
bool Available()
{
    if constexpr (std::is_same_v<Heap, MimallocHeap>)
        return External().miMalloc != nullptr;
    else if constexpr (std::is_same_v<Heap, JemallocHeap>)
        return External().jeMallocx != nullptr;
    else
        return true;
}

// Skips a row whose library could not be loaded; gives the benchmark thread temporary memory (unless the row
// allocates on a thread of its own).
template <class Heap>
bool StartOnThread(benchmark::State& state, bool initializeThread = true)
{
    if (!Available<Heap>())
    {
        state.SkipWithError("library not loadable");
        return false;
    }
    if (initializeThread)
        EnsureThreadInitialized();
    return true;
}

// One batch: allocated, each block touched, then freed in a scrambled order. Forced inline: the rows measured
// before it was shared had the loop in their own body.
template <class Heap>
inline __attribute__((always_inline)) void AllocateTouchFree(const std::vector<size_t>& sizes,
                                                             std::vector<void*>& blocks)
{
    for (int i = 0; i < kBatch; ++i)
    {
        blocks[i] = Heap::Allocate(sizes[i]);
        *static_cast<char*>(blocks[i]) = 1;
    }
    for (int i = 0; i < kBatch; ++i)
        Heap::Free(blocks[(i * 97) % kBatch]);
}

template <class Heap, bool Mixed>
void AllocateFreeBatch(benchmark::State& state)
{
    if (!StartOnThread<Heap>(state))
        return;
    const std::vector<size_t> sizes = MakeSizes(Mixed, state.thread_index());
    std::vector<void*> blocks(kBatch);
    for (auto _ : state)
    {
        AllocateTouchFree<Heap>(sizes, blocks);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Mixed sizes with frees from other threads: thread t deposits each new block in the slots of thread t + 1 and
// frees what thread t - 1 deposited in its own. Blocks left in the slots when a run ends are freed by a later
// run of the same heap (any thread may free any block of a heap).
template <class Heap>
struct CrossThreadSlots
{
    static constexpr int kMaxThreads = 64;
    struct alignas(64) Row
    {
        std::atomic<void*> blocks[kBatch];
    };
    static Row* Rows()
    {
        static Row s_Rows[kMaxThreads];
        return s_Rows;
    }
};

template <class Heap>
void AllocateFreeCrossThread(benchmark::State& state)
{
    if (!StartOnThread<Heap>(state))
        return;
    typename CrossThreadSlots<Heap>::Row* rows = CrossThreadSlots<Heap>::Rows();
    const int threads = state.threads();
    const int self = state.thread_index() % CrossThreadSlots<Heap>::kMaxThreads;
    typename CrossThreadSlots<Heap>::Row& outgoing = rows[(self + 1) % threads];
    typename CrossThreadSlots<Heap>::Row& incoming = rows[self];
    const std::vector<size_t> sizes = MakeSizes(true, state.thread_index());
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            void* block = Heap::Allocate(sizes[i]);
            *static_cast<char*>(block) = 1;
            // Our own earlier block when the neighbour has not taken it yet.
            if (void* untaken = outgoing.blocks[i].exchange(block, std::memory_order_acq_rel))
                Heap::Free(untaken);
        }
        for (int i = 0; i < kBatch; ++i)
        {
            if (void* deposited = incoming.blocks[(i * 97) % kBatch].exchange(nullptr, std::memory_order_acq_rel))
                Heap::Free(deposited);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Mixed sizes on one thread that is not the main thread (the Threads(1) rows run on the main thread, whose
// heap is another one): a worker runs the batches and times them itself.
template <class Heap>
void AllocateFreeOnOneWorker(benchmark::State& state)
{
    if (!StartOnThread<Heap>(state, false))
        return;
    constexpr int kBatchesPerIteration = 64;
    std::atomic<int> request{0};
    std::atomic<int64_t> elapsedNanoseconds{-1};
    std::thread worker([&] {
        EnsureThreadInitialized();
        const std::vector<size_t> sizes = MakeSizes(true, 0);
        std::vector<void*> blocks(kBatch);
        for (;;)
        {
            int command;
            while ((command = request.load(std::memory_order_acquire)) == 0)
                CpuPause();
            if (command < 0)
                return;
            const auto start = std::chrono::steady_clock::now();
            for (int batch = 0; batch < kBatchesPerIteration; ++batch)
                AllocateTouchFree<Heap>(sizes, blocks);
            const auto end = std::chrono::steady_clock::now();
            request.store(0, std::memory_order_relaxed);
            elapsedNanoseconds.store(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count(),
                                     std::memory_order_release);
        }
    });
    for (auto _ : state)
    {
        elapsedNanoseconds.store(-1, std::memory_order_relaxed);
        request.store(1, std::memory_order_release);
        int64_t elapsed;
        while ((elapsed = elapsedNanoseconds.load(std::memory_order_acquire)) < 0)
            CpuPause();
        state.SetIterationTime(static_cast<double>(elapsed) * 1e-9);
    }
    request.store(-1, std::memory_order_release);
    worker.join();
    state.SetItemsProcessed(state.iterations() * kBatch * kBatchesPerIteration);
}

// Temporary memory: a batch allocated and freed in reverse order, as scratch memory is used.
template <class Heap>
void TemporaryBump(benchmark::State& state)
{
    if (!StartOnThread<Heap>(state))
        return;
    const std::vector<size_t> sizes = MakeSizes(false, state.thread_index() + 1);
    std::vector<void*> blocks(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = Heap::Allocate(sizes[i]);
            *static_cast<char*>(blocks[i]) = 1;
        }
        for (int i = kBatch; i-- > 0;)
            Heap::Free(blocks[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

#define TOLVO_THREADS ->Threads(1)->Threads(4)->Threads(15)->UseRealTime()
BENCHMARK_TEMPLATE(AllocateFreeBatch, ManagerHeap, false)->Name("Small/Manager") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, BucketHeap, false)->Name("Small/BucketAllocator") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, GlibcHeap, false)->Name("Small/GlibcMalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, MimallocHeap, false)->Name("Small/Mimalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, JemallocHeap, false)->Name("Small/Jemalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, ManagerHeap, true)->Name("Mixed/Manager") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, GlibcHeap, true)->Name("Mixed/GlibcMalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, MimallocHeap, true)->Name("Mixed/Mimalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeBatch, JemallocHeap, true)->Name("Mixed/Jemalloc") TOLVO_THREADS;
#define TOLVO_ONE_WORKER ->UseManualTime()
BENCHMARK_TEMPLATE(AllocateFreeOnOneWorker, ManagerHeap)->Name("MixedOneWorker/Manager") TOLVO_ONE_WORKER;
BENCHMARK_TEMPLATE(AllocateFreeOnOneWorker, GlibcHeap)->Name("MixedOneWorker/GlibcMalloc") TOLVO_ONE_WORKER;
BENCHMARK_TEMPLATE(AllocateFreeOnOneWorker, MimallocHeap)->Name("MixedOneWorker/Mimalloc") TOLVO_ONE_WORKER;
BENCHMARK_TEMPLATE(AllocateFreeCrossThread, ManagerHeap)->Name("MixedCrossThread/Manager") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeCrossThread, GlibcHeap)->Name("MixedCrossThread/GlibcMalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(AllocateFreeCrossThread, MimallocHeap)->Name("MixedCrossThread/Mimalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(TemporaryBump, TempHeap)->Name("Temp/ManagerTempAlloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(TemporaryBump, StackHeap)->Name("Temp/StackAllocator") TOLVO_THREADS;
BENCHMARK_TEMPLATE(TemporaryBump, JobTempHeap)->Name("Temp/ManagerTempJobAlloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(TemporaryBump, GlibcHeap)->Name("Temp/GlibcMalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(TemporaryBump, MimallocHeap)->Name("Temp/Mimalloc") TOLVO_THREADS;
BENCHMARK_TEMPLATE(TemporaryBump, JemallocHeap)->Name("Temp/Jemalloc") TOLVO_THREADS;
} // namespace

int main(int argc, char** argv)
{
    const char* const kTunable = "glibc.rtld.optional_static_tls=1048576";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables == nullptr || std::strstr(tunables, "optional_static_tls") == nullptr)
    {
        setenv("GLIBC_TUNABLES", kTunable, 1);
        execv("/proc/self/exe", argv);
        // Without the re-execution the jemalloc rows report that the library could not be loaded.
    }
    // The player's start-up: the default allocator set-up on the main thread.
    GetMemoryManager().InitializeMainThread();
    External();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
