#pragma once

#include <QTest>

// The test classes of one capability can share one program: the build then
// links one program where it linked one per class, which was most of a warm
// build's time. ctest still runs every class on its own, in a process of its
// own, with the class's name as the program's first argument; the rest of
// the arguments are Qt Test's own.
//
// A test file ends with ORVANE_TEST_MAIN(Class) (or ORVANE_TEST_GUILESS_MAIN)
// where it would end with Qt Test's QTEST_MAIN: built on its own it is that
// macro; built into a group (ORVANE_TEST_GROUP, see orvane_add_test_group) it
// hands the same main function to the group's main under the class's name.
namespace TestGroup {

using Main = int (*)(int argc, char* argv[]);

struct Member
{
    Member(const char* testClass, Main main);
};

} // namespace TestGroup

#ifdef ORVANE_TEST_GROUP
#define ORVANE_TEST_GROUP_MEMBER(TestObject, qtMain)                                               \
    namespace TestObject##Program {                                                                \
    qtMain(TestObject)                                                                             \
    }                                                                                              \
    static const TestGroup::Member TestObject##Member(#TestObject, &TestObject##Program::main);
#define ORVANE_TEST_MAIN(TestObject) ORVANE_TEST_GROUP_MEMBER(TestObject, QTEST_MAIN)
#define ORVANE_TEST_GUILESS_MAIN(TestObject)                                                       \
    ORVANE_TEST_GROUP_MEMBER(TestObject, QTEST_GUILESS_MAIN)
#else
#define ORVANE_TEST_MAIN(TestObject) QTEST_MAIN(TestObject)
#define ORVANE_TEST_GUILESS_MAIN(TestObject) QTEST_GUILESS_MAIN(TestObject)
#endif
