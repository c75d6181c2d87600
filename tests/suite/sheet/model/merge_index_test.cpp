// The index of merged ranges must find every overlap that a look along all of them would, small ranges and
// ranges over many tiles alike, and only those.
#include <gtest/gtest.h>

#include <vector>

#include "suite/sheet/model/merge_index.h"

namespace torvane::suite {
namespace {

CellRange Range(const char* text) { return *CellRange::Parse(text); }

TEST(MergeIndexTest, RefusesWhatOverlapsAndTakesWhatTouches) {
    struct Case {
        const char* range;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"A1:B2", true},
        {"B2:C3", false},         // shares B2
        {"C1:C2", true},          // beside
        {"H32:I33", true},        // across the corner of four tiles
        {"I33", false},
        {"A100:Z5000", true},     // over many tiles
        {"M2500", false},         // within it
        {"A5001:XFD5001", true},  // a whole row, just below
        {"XFD5001", false},
        {"AA5002:AA99999", true}, // a long column below the row
        {"A99999:AB99999", false},
        {"J40", true},
    };
    MergeIndex index;
    for (const Case& c : cases) EXPECT_EQ(index.AddIfFree(Range(c.range)), c.taken) << c.range;
}

}  // namespace
}  // namespace torvane::suite
