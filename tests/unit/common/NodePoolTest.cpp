#include "common/CNodePool.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

TEST(NodePool, AFreedNodeIsTheNextOneTaken) {
    struct Node {
        double value;
        char pad[40];
    };
    CPoolAllocator<Node> allocator;
    Node* first = allocator.allocate(1);
    allocator.deallocate(first, 1);
    Node* second = allocator.allocate(1);
    EXPECT_EQ(second, first);
    allocator.deallocate(second, 1);
}

TEST(NodePool, ServesContainersOfOneAndOfManyElements) {
    std::list<int, CPoolAllocator<int>> list;
    std::vector<int, CPoolAllocator<int>> vector;
    for (int i = 0; i < 100; ++i) {
        list.push_back(i);
        vector.push_back(i);
    }
    list.remove_if([](int i) { return i % 2 == 0; });
    EXPECT_EQ(list.size(), 50u);
    EXPECT_EQ(list.front(), 1);
    EXPECT_EQ(vector[99], 99);
}
