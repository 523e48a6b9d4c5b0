#pragma once
// What a test needs from the machine or the fixtures: without it the test
// skips on a developer's machine, and fails under CI (CI=true), where a
// skipped test would hide that nothing was checked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace qor_testutil {

inline bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

}  // namespace qor_testutil

// Skips (fails under CI) the current test unless `present`; `what` names
// the missing thing. Returns from the calling function like GTEST_SKIP.
#define QOR_REQUIRE(present, what)                                                   \
    do {                                                                             \
        if (!(present)) {                                                            \
            if (qor_testutil::UnderCi()) FAIL() << "missing under CI: " << what;    \
            else GTEST_SKIP() << what;                                               \
        }                                                                            \
    } while (0)
