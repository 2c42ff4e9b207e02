// The result type: a value or an error, never both, and what each side gives back.
#include "base/Expected.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace banko {
namespace {

Expected<int> half(int n) {
    if (n % 2 != 0) return unexpected(std::to_string(n) + " is odd");
    return n / 2;
}

// half gives n / 2 for even n and an error text built from n for odd n, so both sides come from
// implicit conversions: a plain int for the value, unexpected(...) for the error. For example,
// half(8) holds 4 and half(7) holds "7 is odd".
TEST(ExpectedTest, HoldsTheValueOrTheError) {
    const Expected<int> four = half(8);
    ASSERT_TRUE(four.ok());
    EXPECT_TRUE(static_cast<bool>(four));
    EXPECT_EQ(*four, 4);

    const Expected<int> odd = half(7);
    EXPECT_FALSE(odd.ok());
    EXPECT_FALSE(static_cast<bool>(odd));
    EXPECT_EQ(odd.error(), "7 is odd");
}

// Both sides hold the same text, so only the use of unexpected(...) decides which side it lands
// on; a std::string given directly must become the value.
TEST(ExpectedTest, ATextValueIsNeverTakenForAnError) {
    const Expected<std::string> value = std::string("the file is empty");
    const Expected<std::string> error = unexpected("the file is empty");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, "the file is empty");
    ASSERT_FALSE(error.ok());
    EXPECT_EQ(error.error(), "the file is empty");
}

TEST(ExpectedTest, AValueThatCanOnlyMoveIsMovedOut) {
    Expected<std::unique_ptr<int>> held = std::make_unique<int>(5);
    ASSERT_TRUE(held.ok());
    // value() on an rvalue must hand the unique_ptr over by move, since a unique_ptr cannot be
    // copied out.
    std::unique_ptr<int> taken = std::move(held).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 5);
}

TEST(ExpectedTest, VoidIsSuccessOrTheError) {
    // A default-built Expected<void> counts as success.
    const Expected<void> done;
    EXPECT_TRUE(done.ok());
    const Expected<void> failed = unexpected("cannot write");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "cannot write");
}

}  // namespace
}  // namespace banko
