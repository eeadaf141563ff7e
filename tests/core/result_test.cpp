// Result: a value or the failure that kept it from being made, and what each side hands back.
#include "core/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace {

using scn::Result;
using scn::Status;

Result<std::string> named(bool succeed) {
    if (!succeed) return Status::failure("no name");
    return std::string("picture.png");
}

TEST(Result, HoldsTheValueOrTheFailure) {
    const Result<std::string> made = named(true);
    ASSERT_TRUE(made.ok());
    EXPECT_TRUE(made.status().ok());
    EXPECT_EQ(*made, "picture.png");
    EXPECT_EQ(made->size(), 11u);

    const Result<std::string> failed = named(false);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.status().message(), "no name");
}

// What is moved out is the value itself, so a value that cannot be copied
// (a descriptor, a unique_ptr) comes out of a Result whole.
TEST(Result, HandsOnWhatItHoldsByMoving) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
    ASSERT_TRUE(made.ok());
    const std::unique_ptr<int> taken = std::move(made).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);

    Result<std::unique_ptr<int>> failed = Status::failure("none");
    const Status why = std::move(failed).status();
    EXPECT_EQ(why.message(), "none");
}

}  // namespace
