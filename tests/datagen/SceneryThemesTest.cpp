/*
 * Runs the theme checker in both directions: over the built themes, where a fault fails the test,
 * and over one good theme text damaged in known ways, where the matching fault must turn up. Each
 * damaged copy starts again from the good text, so faults do not add up between cases. Both tests
 * read from the build folder.
 */
#include "datagen/LevelThemes.h"
#include "datagen/ThemeCheck.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using datagen::CheckLevelThemes;
using datagen::CheckThemeText;

TEST(SceneryThemes, EveryGeneratedThemePassesTheCheck) {
    const auto faults = CheckLevelThemes(testing_support::BuildDir());
    for (const auto& f : faults) ADD_FAILURE() << f;
}

// Changes the first occurrence only. If the text to replace is gone, the test fails here, so a
// case that no longer fits the generated theme is noticed at its cause.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(SceneryThemes, TheCheckFindsEachKindOfFault) {
    const int loc = 4; // three buildings, episode 2
    const auto names = datagen::ReadThemeNames(testing_support::BuildDir(), loc);
    const std::string good = datagen::LevelThemeText(loc);
    // The untouched text must be free of faults, or the cases below could match one that was there
    // before the edit.
    ASSERT_TRUE(CheckThemeText(loc, 3, good, names).empty());
    struct Case {
        std::string from, to, fault;
    };
    // Where a key may occur more than once, the section header is part of the searched text, so
    // the edit lands in the intended section. "add=99," and "del=2," are put in front of the
    // existing list and keep the rest of it.
    const Case cases[] = {
        {"MaxUpgrade=3", "MaxUpgrade=2", "MaxUpgrade 2 but 3 buildings"},
        {"ShadowedBg=170", "ShadowedBg=300", "ShadowedBg 300"},
        {"AnimSpeed=0,014", "AnimSpeed=0.014", "written with a point"},
        {"Speed=24", "Speed=5", "slower than 11"},
        {"bnh_index=9", "bnh_index=3", "outside its episode's group"},
        {"AnimCount=3", "AnimCount=0", "AnimCount 1 or more"},
        {"ImageName=/levels/loc05/tree", "ImageName=/levels/loc05/oak", "names no image"},
        {"ParticleSystemName=/levels/chimney_smoke.pss", "ParticleSystemName=/nothing.pss",
         "no particle template"},
        {"[Upgrade0]\r\nbnh_index=9\r\nadd=", "[Upgrade0]\r\nbnh_index=9\r\nadd=99,", "does not have"},
        {"del=", "del=2,", "cloud or insect group"},
        {"[2]\r\nint=1", "[2]\r\nint=x", "lies after a gap"},
    };
    for (const Case& c : cases) {
        const auto faults = CheckThemeText(loc, 3, Replace(good, c.from, c.to), names);
        bool found = false;
        // One edit may cause several faults; it is enough that one of them contains the expected
        // words.
        for (const auto& f : faults) found = found || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.to << " should give \"" << c.fault << "\"";
    }
    // A sweep that starts above its end never finishes; one that stops short leaves the building cut.
    const std::size_t start = good.find("StartY=");
    const std::size_t end = good.find("\r\n", start);
    // The line is cut out by position, up to its line end, so the generated StartY value need not
    // be known here.
    const std::string backwards = good.substr(0, start) + "StartY=5" + good.substr(end);
    const auto faults = CheckThemeText(loc, 3, backwards, names);
    bool sweeps = false, covers = false;
    for (const auto& f : faults) {
        sweeps = sweeps || f.find("sweeps from 5") != std::string::npos;
        covers = covers || f.find("does not sweep over all") != std::string::npos;
    }
    EXPECT_TRUE(sweeps);
    EXPECT_TRUE(covers);
}

} // namespace
