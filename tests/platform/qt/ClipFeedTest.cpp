// The audio stream's source: clips in order, silence around them, nothing when idle.
#include <gtest/gtest.h>

#include "platform/qt/ClipFeed.h"

namespace banko {
namespace {

PcmClip clipOf(std::vector<int16_t> samples, int rate = 8000) {
    PcmClip clip;
    clip.sampleRate = rate;
    clip.samples = std::move(samples);
    return clip;
}

// Reads until the feed has nothing, as the sink does, in pieces of `piece` samples.
std::vector<int16_t> readAll(ClipFeed& feed, size_t piece = 3) {
    std::vector<int16_t> out;
    for (;;) {
        std::vector<int16_t> buffer(piece);
        const qint64 got = feed.read(reinterpret_cast<char*>(buffer.data()), static_cast<qint64>(piece * 2));
        if (got <= 0) return out;
        out.insert(out.end(), buffer.begin(), buffer.begin() + got / 2);
    }
}

TEST(ClipFeedTest, HandsOutClipsInOrderWithSilenceAroundThemThenNothing) {
    ClipFeed feed(8000, 2 * 2, 3 * 2);  // two samples of lead-in, three of padding
    int woken = 0;
    QObject::connect(&feed, &QIODevice::readyRead, [&woken] { ++woken; });
    EXPECT_TRUE(readAll(feed).empty()) << "nothing before the first clip";
    EXPECT_FALSE(feed.atEnd()) << "never at its end, or the sink would stop for good";

    feed.append(clipOf({1, 2, 3}));
    feed.append(clipOf({4, 5}));  // queued behind: no second lead-in
    EXPECT_EQ(woken, 2) << "each clip wakes the sink";
    EXPECT_EQ(readAll(feed), (std::vector<int16_t>{0, 0, 1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_FALSE(feed.hasPending());

    // A clip while the padding is still going out follows at once; the padding starts over.
    feed.append(clipOf({6}));
    std::vector<int16_t> head(4);
    ASSERT_EQ(feed.read(reinterpret_cast<char*>(head.data()), 8), 8);
    EXPECT_EQ(head, (std::vector<int16_t>{0, 0, 6, 0}));
    feed.append(clipOf({7}));
    EXPECT_EQ(readAll(feed, 1), (std::vector<int16_t>{7, 0, 0, 0}));

    feed.append(clipOf({}));
    EXPECT_TRUE(readAll(feed).empty()) << "an empty clip plays nothing";
    feed.append(clipOf({8, 9}));
    feed.clear();
    EXPECT_TRUE(readAll(feed).empty());
}

TEST(ClipFeedTest, AClipOfAnotherRateIsResampledToTheFeedsRate) {
    ClipFeed feed(8000, 0, 0);
    feed.append(clipOf({0, 100, 200, 300}, 4000));
    EXPECT_EQ(readAll(feed), (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));
    feed.append(clipOf(std::vector<int16_t>(16000, 7), 16000));
    EXPECT_EQ(readAll(feed).size(), 8000u) << "one second stays one second";
}

}  // namespace
}  // namespace banko
