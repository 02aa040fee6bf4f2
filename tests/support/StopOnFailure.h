#pragma once
// Ends a test at the first failed assertion of a helper that cannot hand the failure back. An
// ASSERT_ returns from the function it is written in only: a helper that makes what the test goes
// on with (a constructor, a value it returns) would leave the test with what it half made, to fail
// again later for a reason that hides the first, or to wait for a deadline. Such a helper calls
// StopOnFatalFailure after its assertions; the exception ends the test, and GoogleTest reports it
// beside the assertion that failed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace testsupport {

class HelperFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws HelperFailed naming `what` once the running test has failed fatally.
inline void StopOnFatalFailure(const std::string& what)
{
    if (::testing::Test::HasFatalFailure())
        throw HelperFailed(what + " failed: the test stops here");
}

} // namespace testsupport
