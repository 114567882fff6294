// The main function of a program that holds several test classes (see
// TestGroup.h): runs the class its first argument names.

#include "TestGroup.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::map<std::string, TestGroup::Main>& members()
{
    // Filled by the members' static objects before main runs, in whatever
    // order the linker put them.
    static std::map<std::string, TestGroup::Main> registered;
    return registered;
}

} // namespace

TestGroup::Member::Member(const char* testClass, Main main)
{
    members().emplace(testClass, main);
}

int main(int argc, char* argv[])
{
    const auto found = argc > 1 ? members().find(argv[1]) : members().end();
    if (found == members().end()) {
        std::fprintf(stderr, "usage: %s <test class> [Qt Test arguments]\ntest classes:",
                     argv[0]);
        for (const auto& member : members())
            std::fprintf(stderr, " %s", member.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The class's own main sees the program's name and Qt Test's arguments.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    return found->second(argc - 1, arguments.data());
}
