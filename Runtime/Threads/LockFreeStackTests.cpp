#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/LockFreeStack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(LockFreeStack, PopAndPopAllOnEmptyReturnNull)
{
    LockFreeStack* stack = CreateLockFreeStack();
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_EQ(stack->PopAll(), nullptr);
    DestroyLockFreeStack(stack);
}

TEST(LockFreeStack, PushPopAllAndPushAllKeepOrder)
{
    LockFreeStack stack;
    LockFreeStackNode a, b, c;
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&c);
    LockFreeStackNode* chain = stack.PopAll();
    ASSERT_EQ(chain, &c);
    EXPECT_EQ(c.next, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_TRUE(stack.IsEmpty());

    // PushAll of A -> B onto a stack holding C gives A, B, C.
    stack.Push(&c);
    a.next = &b;
    stack.PushAll(&a, &b);
    EXPECT_EQ(stack.Pop(), &a);
    EXPECT_EQ(stack.Pop(), &b);
    EXPECT_EQ(stack.Pop(), &c);
    EXPECT_EQ(stack.Pop(), nullptr);
}

// Every node recycled through the stack by several threads comes out exactly once at the end.
TEST(LockFreeStack, ConcurrentPushPopLosesAndDuplicatesNothing)
{
    const int kThreads = 4;
    const int kNodesPerThread = 64;
    const int kRounds = 2000;
    struct Node : LockFreeStackNode
    {
        std::atomic<int> owners{0};
    };
    std::vector<Node> nodes(kThreads * kNodesPerThread);
    LockFreeStack stack;
    for (Node& node : nodes)
        stack.Push(&node);
    std::atomic<bool> corrupted{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round)
            {
                Node* node = static_cast<Node*>(stack.Pop());
                if (node == nullptr)
                    continue;
                if (node->owners.fetch_add(1) != 0)
                    corrupted = true;
                node->owners.fetch_sub(1);
                stack.Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(corrupted.load());
    size_t count = 0;
    while (stack.Pop() != nullptr)
        ++count;
    EXPECT_EQ(count, nodes.size());
}

TEST(LockFreeQueue, DequeueOnEmptyReturnsNull)
{
    LockFreeQueue* queue = CreateLockFreeQueue(kMemThread);
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);
    EXPECT_EQ(queue->Dequeue(), nullptr);
    DestroyLockFreeQueue(queue, kMemThread);
}

TEST(LockFreeQueue, DequeueHandsBackThePreviousDummyCarryingThePayload)
{
    LockFreeQueue queue(kMemThread);
    LockFreeQueueNode node;
    int payload = 0;
    node.data[0] = &payload;
    node.data[1] = &node;
    queue.Enqueue(&node);
    EXPECT_FALSE(queue.IsEmpty());
    LockFreeQueueNode* former = queue.Dequeue();
    ASSERT_NE(former, nullptr);
    EXPECT_NE(former, &node); // the former dummy
    EXPECT_EQ(former->data[0], &payload);
    EXPECT_EQ(former->data[1], &node);
    EXPECT_EQ(queue.Dequeue(), nullptr);
    // node is now the queue's dummy and is freed with it; give the queue the allocated node back instead.
    queue.Enqueue(former);
    LockFreeQueueNode* again = queue.Dequeue();
    EXPECT_EQ(again, &node);
}

TEST(LockFreeQueue, EnqueueAllMakesAChainAvailableInOrder)
{
    LockFreeQueue queue(kMemThread);
    LockFreeQueueNode nodes[3];
    int payloads[3] = {10, 20, 30};
    for (int i = 0; i < 3; ++i)
    {
        nodes[i].data[0] = &payloads[i];
        nodes[i].next = i < 2 ? &nodes[i + 1] : nullptr;
    }
    queue.EnqueueAll(&nodes[0], &nodes[2]);
    std::vector<LockFreeQueueNode*> taken;
    for (int i = 0; i < 3; ++i)
    {
        LockFreeQueueNode* node = queue.Dequeue();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(*static_cast<int*>(node->data[0]), payloads[i]);
        taken.push_back(node);
    }
    EXPECT_EQ(queue.Dequeue(), nullptr);
    // Give the queue its allocated dummy back (it is one of the nodes taken) so that it frees the right node.
    queue.Enqueue(taken[0]);
    while (queue.Dequeue() != &nodes[2])
    {
    }
}

// Several producers and consumers: every payload arrives exactly once, and each producer's payloads arrive in
// the order it enqueued them as seen by any one consumer.
TEST(LockFreeQueue, ConcurrentProducersAndConsumers)
{
    const int kProducers = 3;
    const int kConsumers = 3;
    const int kPerProducer = 3000;
    LockFreeQueue queue(kMemThread);
    LockFreeStack spare;
    std::vector<LockFreeQueueNode> nodes(kProducers * kPerProducer + 1);
    for (LockFreeQueueNode& node : nodes)
        spare.Push(&node);
    std::vector<std::atomic<int>> seen(kProducers * kPerProducer);
    std::atomic<int> received{0};
    std::atomic<bool> outOfOrder{false};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p)
    {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kPerProducer; ++i)
            {
                LockFreeQueueNode* node;
                while ((node = static_cast<LockFreeQueueNode*>(spare.Pop())) == nullptr)
                    std::this_thread::yield();
                StoreNodeData(node, 0, reinterpret_cast<void*>(static_cast<intptr_t>(p)));
                StoreNodeData(node, 1, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
                queue.Enqueue(node);
            }
        });
    }
    for (int c = 0; c < kConsumers; ++c)
    {
        threads.emplace_back([&] {
            int last[kProducers] = {-1, -1, -1};
            while (received.load() < kProducers * kPerProducer)
            {
                LockFreeQueueNode* node = queue.Dequeue();
                if (node == nullptr)
                {
                    std::this_thread::yield();
                    continue;
                }
                const int producer = static_cast<int>(reinterpret_cast<intptr_t>(LoadNodeData(node, 0)));
                const int index = static_cast<int>(reinterpret_cast<intptr_t>(LoadNodeData(node, 1)));
                if (index <= last[producer])
                    outOfOrder = true;
                last[producer] = index;
                seen[producer * kPerProducer + index].fetch_add(1);
                received.fetch_add(1);
                spare.Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(outOfOrder.load());
    for (std::atomic<int>& count : seen)
        ASSERT_EQ(count.load(), 1);
    // The queue holds one node as its dummy and every other node is spare. A producer may have reused the
    // queue's own first dummy, in which case the queue still holds it; otherwise hand it back (it is among the
    // spare nodes) before the queue is destroyed.
    std::vector<LockFreeStackNode*> spares;
    while (LockFreeStackNode* node = spare.Pop())
        spares.push_back(node);
    ASSERT_EQ(spares.size(), nodes.size());
    for (LockFreeStackNode* node : spares)
    {
        LockFreeQueueNode* queueNode = static_cast<LockFreeQueueNode*>(node);
        if (queueNode < &nodes.front() || queueNode > &nodes.back())
        {
            queue.Enqueue(queueNode);
            while (LockFreeQueueNode* taken = queue.Dequeue())
                if (taken < &nodes.front() || taken > &nodes.back())
                    break;
        }
    }
}
