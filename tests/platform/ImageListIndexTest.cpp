/*
 * Name lookup in an image list is checked while images are added, removed and cleared. Each image
 * gets its own width, which then tells which of two images with the same name was found.
 */
#include "platform/Image.h"

#include <gtest/gtest.h>

#include <vector>

using platform::ImageList;

namespace {

// One row of pixels at four bytes each. A failed ASSERT here leaves this helper, not the test that
// called it.
void Add(ImageList& list, const std::string& name, int width) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * 4, 255);
    ASSERT_NE(list.AddFromRecord(name, platform::BuildImageRecord(width, 1, 1, px)), nullptr);
}

} // namespace

TEST(ImageListIndex, FindsTheFirstImageOfANameThroughAddsRemovesAndClear) {
    ImageList list;
    Add(list, "/Fx/Star", 1);
    Add(list, "/other", 2);
    Add(list, "/fx/STAR", 3); // a second image of the same name: the first one wins
    EXPECT_EQ(list.IndexOf("/FX/star"), 0);
    EXPECT_EQ(list.Find("/fx/star")->PatternWidth(), 1);
    EXPECT_EQ(list.IndexOf("/fx/sta"), -1);
    EXPECT_EQ(list.IndexOf(""), -1);

    // Later images move down by one: "/other" goes from 1 to 0, and the image of width 3 from 2 to
    // 1, where it is now the first of its name.
    list.Remove(0);
    EXPECT_EQ(list.IndexOf("/other"), 0);
    EXPECT_EQ(list.IndexOf("/fx/star"), 1);
    EXPECT_EQ(list.Find("/fx/star")->PatternWidth(), 3);
    list.Remove(5); // out of range: nothing
    EXPECT_EQ(list.Count(), 2);

    list.Clear();
    EXPECT_EQ(list.Find("/other"), nullptr);
    Add(list, "/other", 4);
    EXPECT_EQ(list.Find("/OTHER")->PatternWidth(), 4);
}
