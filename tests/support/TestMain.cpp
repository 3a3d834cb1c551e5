#include <gtest/gtest.h>

#include "Core_Initializer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tests ask for allocations no heap can give and expect the engine's
// "bad allocation" error: the sanitizer's allocator answers them with null
// as the system's does, instead of ending the run.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif
#endif

// Every test runs with the core up, as the program body does.
int main(int argc, char** argv)
{
    Core::Initializer core;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
