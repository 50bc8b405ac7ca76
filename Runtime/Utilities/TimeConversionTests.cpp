#include "Runtime/Utilities/TimeConversion.h"

#include <gtest/gtest.h>

TEST(TimeConversion, MicrosecondsAndTheStreamRatio)
{
    EXPECT_EQ(MicrosecondsToNanoseconds(1), 1000u);
    EXPECT_EQ(MicrosecondsToNanoseconds(0), 0u);
    EXPECT_EQ(MicrosecondsToNanoseconds(0x8000000000000000ull), 0u); // wraps modulo 2^64
    const TimestampConversionRatio ratio;
    EXPECT_EQ(ratio.numerator, 1000);
    EXPECT_EQ(ratio.denominator, 1);
}
