// The cover format as the clipboard and a drag carry it: what it writes and what it refuses to read.
#include "cover/model/CoverClipText.h"

#include <gtest/gtest.h>

namespace {

TEST(CoverClipText, RoundTripsAndRefusesWhatItCannotTrust)
{
    cover::CoverClipText text{"/tmp/作業/EstCpyDt.$$$", "見積表紙"};
    const auto bytes = text.Serialize();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), text.path.size() + text.name.size() + 2);
    const auto back = cover::CoverClipText::Parse(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path, text.path);
    EXPECT_EQ(back->name, text.name);

    const auto bad = [](std::vector<std::uint8_t> b) { return !cover::CoverClipText::Parse(b); };
    std::vector<std::uint8_t> b = *bytes;
    EXPECT_TRUE(bad({}));
    EXPECT_TRUE(bad({0, 'x', 0}));              // no path
    EXPECT_TRUE(bad({200, 'a', 'b', 0}));       // the length runs past the data
    EXPECT_TRUE(bad({2, 'a', 0, 'n', 0}));      // NUL inside the path
    EXPECT_TRUE(bad({1, 'a', 'n', 0, 'm', 0})); // NUL inside the name
    EXPECT_TRUE(bad({1, 'a', 'n'}));            // no terminating NUL
    EXPECT_TRUE(bad({1, 'a', 0}));              // no name
    b.push_back(0);
    EXPECT_TRUE(bad(b)); // a byte after the NUL

    EXPECT_FALSE((cover::CoverClipText{std::string(256, 'p'), "n"}.Serialize())); // longer than 255 bytes
    EXPECT_FALSE((cover::CoverClipText{"p", std::string("a\0b", 3)}.Serialize()));
}

} // namespace
