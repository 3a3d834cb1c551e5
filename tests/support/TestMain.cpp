#include <gtest/gtest.h>

#include "Core_Initializer.h"

// Every test runs with the core up, as the program body does.
int main(int argc, char** argv)
{
    Core::Initializer core;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
