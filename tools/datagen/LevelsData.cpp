// The story's level files, "Locations.ini" and the free-play boards, compiled from data/levels/*.lay
// and checked with the game's own deal before they are written.
#include "Generator.h"
#include "LevelLayouts.h"

#include "shell/RandomUnit.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace datagen {
namespace {

// Levels per location; the sum is 56, the number ProduceLevels checks. The counts must match
// ThemeBuildingCount, since the theme has one upgrade section for each stage.
constexpr int StoryStages[18] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
constexpr int FreePlayBoards = 45;
// Deals tried per unlock state, so a layout with bonus tiles is dealt 32 times and one without 16
// times.
constexpr int GeneratorSeeds = 16;

// Keeps order and repeats, but takes at most 64 entries; anything after that is dropped without a
// message.
TLevelKinds ToKinds(const std::vector<int>& list) {
    TLevelKinds k;
    for (int v : list)
        if (k.count < 64) k.k[static_cast<std::size_t>(k.count++)] = v;
    return k;
}

// A few deals of every unlock state must all clear; the test suite runs many more.
std::vector<std::string> QuickDealCheck(const LevelLayout& L) {
    std::vector<std::string> faults;
    std::vector<int> plain;
    // Free-play boards are tested with kinds 1 to 34 and not with a list of their own.
    for (int k = 1; k <= 34; ++k) plain.push_back(k);
    const TLevelKinds kinds = ToKinds(L.freePlay ? plain : L.kinds);
    for (int withBonus = 0; withBonus <= (L.bonus.empty() ? 0 : 1); ++withBonus)
        for (int seed = 1; seed <= GeneratorSeeds; ++seed) {
            // Every deal starts from a fresh copy, so tiles placed in one round do not reach the
            // next.
            TMapClass board = L.map;
            // Fixed seeds make a failure repeatable: seed 1 gives 7919 without bonus tiles and
            // 7920 with them.
            Randomize(static_cast<std::uint32_t>(seed * 7919 + withBonus));
            if (withBonus) {
                TLevelBonusSlots slots{};
                for (std::size_t i = 0; i < L.bonus.size() && i < 3; ++i) slots[i] = L.bonus[i];
                PlaceLevelBonusTiles(board, slots, [](int) { return true; });
            }
            const TDealOutcome out = DealKinds(board, kinds);
            if (!out.Cleared()) {
                faults.push_back(L.name + ": a deal cannot be cleared (seed " + std::to_string(seed) + ", " +
                                 std::to_string(out.undealt) + " tiles undealt, " +
                                 std::to_string(out.blockedGolds) + " gold tiles blocked" +
                                 (withBonus ? ", with bonus tiles)" : ")"));
                // Stops at the first failed deal, so a bad layout adds one line to the report and
                // not one per seed.
                return faults;
            }
        }
    return faults;
}

void ProduceLevels(Context& context) {
    std::vector<std::filesystem::path> files;
    // With an error code the iterator does not throw on a missing folder but comes out empty, and
    // the checks below then report every level as missing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(context.Sources() / "levels", ec))
        if (entry.path().extension() == ".lay") files.push_back(entry.path());
    // The order of a directory listing is not defined; sorting makes the output and the messages
    // the same on every run.
    std::sort(files.begin(), files.end());

    std::vector<std::string> errors;
    std::vector<LevelLayout> layouts;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = ParseLayouts(text.str(), file.filename().string(), errors);
        for (auto& l : parsed) layouts.push_back(std::move(l));
    }

    // Both maps point into layouts, so that vector must not grow or be reordered from here on.
    std::map<std::pair<int, int>, const LevelLayout*> story;
    std::map<std::string, const LevelLayout*> byName;
    for (LevelLayout& L : layouts) {
        CompleteLayout(L);
        if (!byName.emplace(L.name, &L).second) errors.push_back(L.name + ": defined twice");
        if (!L.freePlay) story[{L.location, L.level}] = &L;
        for (auto& f : CheckLayout(L)) errors.push_back(f);
        for (auto& f : QuickDealCheck(L)) errors.push_back(f);
    }
    for (int loc = 0; loc < 18; ++loc)
        for (int lvl = 0; lvl < StoryStages[loc]; ++lvl)
            if (!story.count({loc, lvl}))
                errors.push_back("missing story level of location " + std::to_string(loc) + ", level " +
                                 std::to_string(lvl));
    // The loop above finds the gaps. This also catches surplus levels, such as a third one for
    // location 0, which the loop does not visit.
    if (story.size() != 56)
        errors.push_back("the story needs 56 levels, has " + std::to_string(story.size()));
    for (int n = 1; n <= FreePlayBoards; ++n)
        if (!byName.count("fg" + std::to_string(n)))
            errors.push_back("missing free-play board fg" + std::to_string(n));
    // All faults are gathered and reported together, and nothing is written unless the whole set
    // has passed.
    if (!errors.empty()) {
        std::string all;
        for (const auto& e : errors) all += "\n  " + e;
        throw std::runtime_error("level data:" + all);
    }

    for (const LevelLayout& L : layouts) {
        const std::string path =
            L.freePlay ? "Data/Levels/fg/" + L.name + ".ini" : "Data/Levels/" + L.name + ".ini";
        context.WriteText(path, LevelFileText(L));
    }

    std::string locations;
    const auto line = [&locations](const std::string& t) { locations += t + "\r\n"; };
    for (int loc = 0; loc < 18; ++loc) {
        char theme[32];
        // Must give the same names as LocTag in LevelThemes.cpp, which names the theme files.
        std::snprintf(theme, sizeof theme, "loc%02d.ini", loc + 1);
        line(std::string("[").append(std::to_string(loc)).append("]"));
        line("int=1");
        line("Build_Stages=" + std::to_string(StoryStages[loc]));
        line(std::string("Theme=") + theme);
        // The lookup cannot fail here, because a missing level has already ended the run above.
        for (int lvl = 0; lvl < StoryStages[loc]; ++lvl)
            line("Level" + std::to_string(lvl) + "=" + story.at({loc, lvl})->name + ".ini");
        line("");
    }
    context.WriteText("Data/Levels/Locations.ini", locations);
}

} // namespace
} // namespace datagen

using datagen::ProduceLevels;
KELVARO_DATAGEN_PRODUCER(ProduceLevels);
