#include "common/CNodePool.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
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

TEST(NodePool, SmallArraysComeBackFromTheirSizeClass) {
    CPoolAllocator<char> allocator;
    // 33 and 40 bytes share the 48-byte class; 17 bytes has a class of its own.
    char* name = allocator.allocate(33);
    allocator.deallocate(name, 33);
    char* longer = allocator.allocate(40);
    EXPECT_EQ(longer, name);
    char* shorter = allocator.allocate(17);
    EXPECT_NE(shorter, longer);
    allocator.deallocate(shorter, 17);
    allocator.deallocate(longer, 40);
    // A string that outgrows the classes still works.
    std::basic_string<char, std::char_traits<char>, CPoolAllocator<char>> text(100, 'x');
    text += "y";
    EXPECT_EQ(text.size(), 101u);
    EXPECT_EQ(text.back(), 'y');
}
