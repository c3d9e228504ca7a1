/*
 * Checks a last-in, first-out stack whose reading calls return an empty optional when there is no
 * such element.
 */
#include "Extensions/MQStack.h"

#include <gtest/gtest.h>

using namespace tdr;

TEST(MQStack, EmptyStackGivesNothing)
{
    MQStack<int> stack;
    EXPECT_EQ(stack.pop(), std::nullopt);
    EXPECT_EQ(stack.peekAtTop(), std::nullopt);
    EXPECT_EQ(stack.peekAtElementUnderTop(), std::nullopt);
    EXPECT_TRUE(stack.isEmpty());
    stack.push(1);
    EXPECT_EQ(stack.peekAtElementUnderTop(), std::nullopt);
}

TEST(MQStack, TopFirstIterationLeavesTheStack)
{
    MQStack<int> stack;
    stack.push(1);
    stack.push(2);
    stack.push(3);
    EXPECT_EQ(stack.peekAtTop(), 3);
    EXPECT_EQ(stack.peekAtElementUnderTop(), 2);
    std::vector<int> seen;
    // The loop ends on an empty optional, not on a value of zero.
    auto it = stack.makeIterator();
    while (auto v = it.next())
        seen.push_back(*v);
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(stack.topFirst(), (std::vector<int>{3, 2, 1}));
    // Still 3, so neither the iterator nor topFirst() popped anything.
    EXPECT_EQ(stack.count(), 3);
    EXPECT_EQ(stack.description(), QStringLiteral("[1, 2, 3]"));
}

TEST(MQStack, RemoveAllOfKeepsTheOthersInOrder)
{
    MQStack<int> stack;
    for (int v : {2, 1, 2, 3})
        stack.push(v);
    // From bottom to top 2, 1, 2, 3 becomes 1, 3, so the pops give 3 and then 1.
    stack.removeAll(2);
    EXPECT_EQ(stack.count(), 2);
    EXPECT_EQ(stack.pop(), 3);
    EXPECT_EQ(stack.pop(), 1);
    stack.push(5);
    stack.removeAllElements();
    EXPECT_TRUE(stack.isEmpty());
}
