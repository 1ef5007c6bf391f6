/*
 * Checks, on the text alone, which path tails are accepted as staying inside a folder.
 */
#include "platform/path_containment.h"

#include <gtest/gtest.h>

#include <string>

namespace talvoren {
namespace {

struct TailCase {
    std::string tail;
    bool inside;
};

class TailStaysInside : public ::testing::TestWithParam<TailCase> {};

TEST_P(TailStaysInside, AsTheTextSays) {
    EXPECT_EQ(tail_stays_inside_folder(GetParam().tail), GetParam().inside) << GetParam().tail;
}

// A tail must start with a slash and have no ".." component, even where it would stay inside, as
// in "/a/b/../c"; dots within a name are fine. The last case hides ".." behind a NUL, where a
// check that stops at the NUL would see only "/a".
INSTANTIATE_TEST_SUITE_P(Cases, TailStaysInside,
                         ::testing::Values(TailCase{"/LUTs/film/a.mlut", true},
                                           TailCase{"/a..b/..c/d..", true},
                                           TailCase{"/./a//b", true}, TailCase{"/..", false},
                                           TailCase{"/../x", false}, TailCase{"/a/../../x", false},
                                           TailCase{"/a/..", false}, TailCase{"/a/b/../c", false},
                                           TailCase{"LUTs/a.mlut", false}, TailCase{"", false},
                                           TailCase{std::string("/a\0/../x", 8), false}));

}  // namespace
}  // namespace talvoren
