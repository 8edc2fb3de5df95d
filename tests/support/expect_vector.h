#pragma once
// GoogleTest checks of a Vector3 against doubles worked out by the test, each axis on its own.

#include <gtest/gtest.h>

#include <string>

#include "shell/vector_math.h"

struct Expected {
    double x, y, z;
};

inline void ExpectNear(const Vector3& actual, const Expected& expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z";
}
