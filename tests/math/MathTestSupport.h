/*
 * Gives the math tests stream printing for the vector types and tolerance comparisons that report
 * both values when they fail. The operator<< overloads sit in namespace Math so that
 * argument-dependent lookup finds them when gtest or the Near messages stream a Vector2D or
 * Vector3D. Near returns an AssertionResult, so EXPECT_TRUE(Near(...)) prints the got and expected
 * pair instead of a bare false.
 */
#pragma once
// Comparisons shared by the math tests.

#include "Math_Vector2D.h"
#include "Math_Vector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace Math
{
    inline std::ostream& operator<<(std::ostream& out, const Vector2D& v)
    {
        return out << "(" << v.x << ", " << v.y << ")";
    }
    inline std::ostream& operator<<(std::ostream& out, const Vector3D& v)
    {
        return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    }
}

// Table rows with a name print as that name in test listings and failures.
#define PRINT_CASE_BY_NAME(Case)                                                                                    \
    inline void PrintTo(const Case& c, std::ostream* out)                                                           \
    {                                                                                                               \
        *out << c.name;                                                                                             \
    }

// The tolerance is absolute, not relative. At 10000 one float step is about 0.001, so there Near
// passes only on exact equality.
constexpr float kPointTolerance = 1e-4f;

inline ::testing::AssertionResult Near(const Math::Vector2D& actual, const Math::Vector2D& expected,
                                       float tolerance = kPointTolerance)
{
    // Each axis is checked on its own, so the allowed error is a box, not a circle: being off by
    // 1e-4 on both axes passes although the distance is about 1.4e-4.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}

inline ::testing::AssertionResult Near(const Math::Vector3D& actual, const Math::Vector3D& expected,
                                       float tolerance = kPointTolerance)
{
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected;
}
