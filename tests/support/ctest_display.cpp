// Under tools/test.sh every test gets an X server of its own from ctest's resource
// allocation, so no other test's window opens over it, takes its focus or enters under
// the pointer. Runs before main(); children the test starts inherit the display.
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// ctest hands the allocation as CTEST_RESOURCE_GROUP_0_DISPLAYS="id:101,slots:1"; the id is
// the display number.
bool takeDisplayFromCtest() {
    const char* groups = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
    const char* alloc = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (!groups || !alloc || std::strncmp(alloc, "id:", 3) != 0) return false;
    std::string id(alloc + 3);
    id = id.substr(0, id.find(','));
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return false;
    return setenv("DISPLAY", (":" + id).c_str(), 1) == 0;
}

const bool displayTaken = takeDisplayFromCtest();

}  // namespace
