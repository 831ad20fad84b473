// The text history ring as a save image gives it back: damaged numbers are
// brought into range and the ring never reads beyond what it was given.
#include "scenario/PlayBacklog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BacklogTest, RestoreBringsDamagedNumbersIntoRange) {
    struct Case {
        int32_t write, count;
        int32_t writeAfter, countAfter;
    } cases[] = {
        {300, 256, 300, 256}, {9, 9, 9, 9}, {-5, 3, 0, 3}, {1000, 257, 1000, 256}, {7, -1, 7, 0},
    };
    for (const Case& c : cases) {
        TBacklog backlog;
        backlog.Restore(c.write, c.count, {});
        EXPECT_EQ(backlog.WriteIndex(), c.writeAfter) << c.write;
        EXPECT_EQ(backlog.Count(), c.countAfter) << c.count;
        backlog.Clear();
        EXPECT_EQ(backlog.WriteIndex(), 0);
        EXPECT_EQ(backlog.Count(), 0);
    }
}

TEST(BacklogTest, RestoreTakesAsMuchRingAsItHolds) {
    TBacklog backlog;
    std::vector<uint8_t> full(TBacklog::kRingSize + 10, 'x');
    backlog.Restore(1, 1, full);
    EXPECT_EQ(backlog.Ring()[TBacklog::kRingSize - 1], 'x');

    const std::vector<uint8_t> line = {'/', 0, 'y'};
    backlog.Restore(1, 1, line);
    EXPECT_EQ(backlog.Ring()[0], '/');
    EXPECT_EQ(backlog.Ring()[2], 'y');
    EXPECT_EQ(backlog.Ring()[3], 0) << "the rest of a short ring is empty";
    EXPECT_EQ(backlog.Ring()[TBacklog::kRingSize - 1], 0);
}

} // namespace
