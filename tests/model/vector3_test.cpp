// vector3_test.cpp: operand order, rounding and the edge cases of the vector type.
#include "model/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Pins down the arithmetic of the vector type with small inputs whose results can be worked out by
// hand. Components are compared exactly through one shared helper, so a change in rounding or
// evaluation order shows up as a failure. Most operations return a new value, while division also
// changes the vector it is called on. The radius check is a free function, tested with a table of
// cases.
void ExpectVector(const Vector3& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

TEST(Vector3, IsPolymorphicOnlyThroughItsDestructor)
{
    // A virtual destructor gives each object hidden type data besides its three floats, so it must
    // not be treated as a bare float array.
    EXPECT_TRUE(std::is_polymorphic_v<Vector3>);
    EXPECT_TRUE(std::has_virtual_destructor_v<Vector3>);
}

TEST(Vector3, AddAndSubtractKeepOperandOrder)
{
    const Vector3 a(1, 2, 3), b(4, 6, 8);
    ExpectVector(a.Add(b), 5, 8, 11);
    ExpectVector(a.Subtract(b), -3, -4, -5);
    ExpectVector(b.Subtract(a), 3, 4, 5);
}

TEST(Vector3, AddRoundsOnlyTheStoredSum)
{
    // 1 + 2^-24 is not a float: the sum is rounded once, to 1.
    const Vector3 sum = Vector3(1.0f, 0, 0).Add(Vector3(std::ldexp(1.0f, -24), 0, 0));
    // 2^-24 is half the gap between 1 and the next float, and the tie rounds to the even
    // neighbour, 1.
    EXPECT_EQ(sum.x, 1.0f);
}

TEST(Vector3, CrossIsRightHanded)
{
    ExpectVector(Vector3(1, 0, 0).Cross(Vector3(0, 1, 0)), 0, 0, 1);
    ExpectVector(Vector3(0, 1, 0).Cross(Vector3(1, 0, 0)), 0, 0, -1);
    ExpectVector(Vector3(2, 3, 4).Cross(Vector3(2, 3, 4)), 0, 0, 0);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    ExpectVector(Vector3(1, 2, 3).Cross(Vector3(4, 5, 6)), -3, 6, -3);
}

TEST(Vector3, DotSumsZThenYThenXWithoutRounding)
{
    EXPECT_EQ(Vector3(1, 2, 3).Dot(Vector3(4, 5, 6)), 32.0);

    // z*bz = 1, y*by = 2^53, x*bx = -2^53. In the order z, y, x the 1 is absorbed by
    // 2^53 and the sum is 0; summed x first it would be 1.
    const Vector3 a(-std::ldexp(1.0f, 27), std::ldexp(1.0f, 27), 1.0f);
    const Vector3 b(std::ldexp(1.0f, 26), std::ldexp(1.0f, 26), 1.0f);
    // 2^53 + 1 has no double of its own and rounds back to 2^53, which then cancels against -2^53.
    EXPECT_EQ(a.Dot(b), 0.0);

    // The result is the double sum, not one rounded to float.
    const float tenth = 0.1f;
    EXPECT_EQ(Vector3(tenth, 0, 0).Dot(Vector3(tenth, 0, 0)),
              static_cast<double>(tenth) * static_cast<double>(tenth));
    // The product of two floats fits exactly in a double, whereas the float product has already
    // lost its low bits, so the two differ.
    EXPECT_NE(Vector3(tenth, 0, 0).Dot(Vector3(tenth, 0, 0)), static_cast<double>(tenth * tenth));
}

TEST(Vector3, DivideByChangesTheVectorAndReturnsTheNewValue)
{
    Vector3 v(2, 4, 6);
    const float two = 2.0f;
    const Vector3 copy = v.DivideBy(two);
    ExpectVector(v, 1, 2, 3);
    ExpectVector(copy, 1, 2, 3);

    Vector3 w(-1, 0, 1);
    const float zero = 0.0f;
    // Division by zero is not guarded and follows IEEE rules: -1/0 and 1/0 give signed infinities
    // and 0/0 gives NaN, which needs isnan because it never equals itself.
    w.DivideBy(zero);
    EXPECT_EQ(w.x, -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(w.y));
    EXPECT_EQ(w.z, std::numeric_limits<float>::infinity());
}

TEST(Vector3, WithinRadiusCountsTheBoundaryAndNaNAsInside)
{
    struct Case {
        Vector3 a, b;
        float radius;
        bool within;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The 3-4-5 offset lies exactly 5 away, so radius 5 includes it and 4.99 does not, in either
    // argument order. NaN counts as inside because every ordered comparison with it is false, so
    // rewriting the check with the opposite comparison could flip that row.
    const Case cases[] = {
        {Vector3(0, 0, 0), Vector3(3, 4, 0), 5.0f, true},
        {Vector3(0, 0, 0), Vector3(3, 4, 0), 4.99f, false},
        {Vector3(3, 4, 0), Vector3(0, 0, 0), 4.99f, false},
        {Vector3(1, 1, 1), Vector3(1, 1, 1), 0.0f, true},
        {Vector3(0, 0, 0), Vector3(0, 0, 12), 12.0f, true},
        {Vector3(0, 0, 0), Vector3(0, 0, 12), -1.0f, false},
        {Vector3(nan, 0, 0), Vector3(0, 0, 0), 1.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithinRadius(c.a, c.b, c.radius), c.within)
            << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") to (" << c.b.x << "," << c.b.y << ","
            << c.b.z << ") radius " << c.radius;
}

}  // namespace
