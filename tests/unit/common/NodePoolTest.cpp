#include "common/CNodePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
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

namespace {

struct Record {
    int64_t id;
    char name[40];
};

// A roster-like list whose element is read through an iterator kept past its erase.
void ReadErasedListNode() {
    std::list<Record, CPoolAllocator<Record>> list;
    list.push_back(Record{1, "a"});
    list.push_back(Record{2, "b"});
    const auto kept = list.begin();
    list.pop_front();
    std::printf("%lld\n", static_cast<long long>(kept->id));
}

// A short text's buffer read after it went back to its size class.
void ReadFreedSmallArray() {
    CPoolAllocator<char> allocator;
    char* text = allocator.allocate(20);
    std::strcpy(text, "left behind");
    allocator.deallocate(text, 20);
    std::printf("%c\n", text[0]);
}

} // namespace

TEST(NodePool, NodesTakenBackFromTheFreeListAreWholeAgain) {
    // Several nodes on the list at once: each one taken reads the link of a poisoned node, and
    // every byte of it must be usable again.
    CPoolAllocator<Record> allocator;
    Record* nodes[3] = {allocator.allocate(1), allocator.allocate(1), allocator.allocate(1)};
    for (Record* node : nodes) {
        allocator.deallocate(node, 1);
    }
    for (int i = 0; i < 3; ++i) {
        Record* node = allocator.allocate(1);
        std::memset(node, 0x5A, sizeof(Record));
        node->id = i;
        EXPECT_EQ(node->name[sizeof(node->name) - 1], 0x5A);
        nodes[i] = node;
    }
    for (Record* node : nodes) {
        allocator.deallocate(node, 1);
    }
}

TEST(NodePoolDeathTest, UseOfAFreedNodeIsReported) {
    if (!kNodePoolPoisons) {
        GTEST_SKIP() << "built without the address sanitizer: the pool cannot poison the nodes it keeps";
    }
    EXPECT_DEATH(ReadErasedListNode(), "use-after-poison");
    EXPECT_DEATH(ReadFreedSmallArray(), "use-after-poison");
}
