/*
 * Checks the start-up load, the on-demand load of an episode and the progress screen, mostly by
 * running a whole game in a harness and reading back its log. StartAndLoad takes a new game past
 * scene 4; the tests then find log lines by index, so that load order becomes a plain comparison
 * of integers. The episode tests point the form's archives at small files from WriteImageArchive,
 * which fixes the number of images, and with it the progress, in advance. ShowLoadingProgressHook
 * and DrawGameTextHook are replaced or wrapped to see what is reported and drawn.
 */
#include "engine/AsphyreImages.h"
#include "platform/Archive.h"
#include "platform/Image.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"
#include "shell/LoadingUnit.h"
#include "shell/OptionsUnit.h"
#include "shell/TextDrawing.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using testing_support::GameHarness;

namespace {

// The index counts from the start of the whole vector even when from is above 0, and from must not
// exceed the size. A missing line gives -1, which fails the "later than the previous one" checks
// below, since previous never starts lower than -1.
int Position(const std::vector<std::string>& lines, const std::string& line, int from = 0) {
    const auto it = std::find(lines.begin() + from, lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// Searching backwards from position 0 can match only at the very start of the line, which makes
// rfind a prefix test.
int CountWithPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Runs the game through its start timer and the start-up load, up to the first menu scene.
void StartAndLoad(GameHarness& game) {
    game.Start();
    // A failed ASSERT returns from this helper only, so the calling test would go on with a game
    // that has not finished loading.
    ASSERT_TRUE(game.RunUntil([&] { return game.Form().Timer1Ticks() >= 2 && CurrentScene != 4; }, 400));
}

// Declared ahead because the const char* overload forwards to this one; otherwise that call would
// see only itself.
std::string Quoted(const std::filesystem::path& file);
// String literals pick this overload, since array to pointer ranks above a conversion to path. The
// name is resolved first, as the log line holds the resolved path.
std::string Quoted(const char* file) {
    return Quoted(platform::ResolveGamePath(file));
}

// Position compares whole lines, so this text must match the logged line character for character,
// dots included.
std::string Quoted(const std::filesystem::path& file) {
    return "Loading (with no precache): \"" + file.string() + "\"...";
}

// A small archive of n one-pixel images.
std::filesystem::path WriteImageArchive(const std::filesystem::path& file, int n) {
    std::vector<platform::ArchiveEntry> entries;
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    // Records are named after the file's stem and a running number: sl7.dan with n = 2 holds sl7/0
    // and sl7/1, and the latter is looked up in a test below.
    for (int i = 0; i < n; ++i)
        entries.push_back({file.stem().string() + "/" + std::to_string(i), platform::kRecordImage,
                           platform::BuildImageRecord(1, 1, 1, pixel)});
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(platform::WriteArchive(file, platform::kArchiveMagic, entries));
    return file;
}

} // namespace

// Within a band each per cent adds 255 / 20 = 12.75 to the alpha, and halves go to the even
// number: 10 gives 127.5 and so 128, while 66 is 6 into the fourth band, 76.5 and so 76. The upper
// edge belongs to the lower die, so 20 is still die 1 at 255. Above 100 there is no die: 0 and -1.
TEST(LoadingScreen, EachDieFillsItsOwnBandOfTwentyPerCent) {
    struct Case {
        int percent, die, alpha;
    } cases[] = {
        {0, 1, 0},   {10, 1, 128}, {20, 1, 255}, {21, 2, 13},   {40, 2, 255},
        {41, 3, 13}, {66, 4, 76},  {81, 5, 13},  {100, 5, 255}, {101, 0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressDieOfPercent(c.percent), c.die) << c.percent;
        EXPECT_EQ(ProgressDieAlpha(c.percent), c.alpha) << c.percent;
    }
}

// In these rows an episode's story part is its number less one, except that episode 6 has the
// three parts 5, 6 and 7. Numbers outside 1 to 6 give level archive 0 and no parts.
TEST(LoadingScreen, EpisodeArchivesAreTheLevelArchiveThenTheStoryParts) {
    struct Case {
        int episode, levels;
        std::vector<int> story;
    } cases[] = {{1, 1, {0}}, {3, 3, {2}}, {5, 5, {4}}, {6, 6, {5, 6, 7}}, {0, 0, {}}, {7, 0, {}}};
    for (const auto& c : cases) {
        const TEpisodeArchives plan = EpisodeArchives(c.episode);
        EXPECT_EQ(plan.LevelArchive, c.levels) << c.episode;
        EXPECT_EQ(plan.StoryParts, c.story) << c.episode;
    }
}

TEST(LoadingScreen, StartupLoadsEveryArchiveOnceAndMarksTheGamePrecached) {
    GameHarness game;
    StartAndLoad(game);
    const auto lines = game.LogLines();

    // The first start: no cache yet, so the caches are wiped before anything is counted or loaded.
    const int wiped = Position(lines, "Precaching...");
    ASSERT_GE(Position(lines, "Game was already precached: NO"), 0);
    ASSERT_GE(wiped, 0);
    // If no such line exists this becomes lines.size(), and the later check that "Loading data..."
    // comes after it fails.
    const int counted = static_cast<int>(
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& l) { return l.rfind("Loading files count = ", 0) == 0; }) -
        lines.begin());
    EXPECT_LT(wiped, counted);
    int previous = Position(lines, "Loading data...");
    EXPECT_GT(previous, counted);
    for (const char* file :
         {"Data\\Graphic\\_Data_IF.dan", "Data\\Graphic\\_Data_IF_bs.dan", "Data\\Graphic\\_Data_Map1.dan",
          "Data\\Graphic\\_Data_Map2.dan", "Data\\Graphic\\_Data_Map3.dan", "Data\\Graphic\\_Data_MM.dan",
          "Data\\Graphic\\_Data.dan", "Data\\Graphic\\_Tutorial.dan", "Data\\Graphic\\_FreeGame.dan",
          "Data\\Graphic\\_Levels.dan", "Data\\Graphic\\_SL.dan"}) {
        const int at = Position(lines, Quoted(file));
        EXPECT_GT(at, previous) << file;
        // A missing file leaves -1 here, so it is reported once and does not make the files after
        // it fail as well.
        previous = at;
    }
    // No episode archive is loaded at start.
    EXPECT_EQ(Position(lines, Quoted("Data\\Graphic\\_Levels_1.dan")), -1);
    EXPECT_EQ(GameOptions.Cache, 1);
    // Looked up in the ini file as well as in memory, as the mark has to outlast this run.
    EXPECT_EQ(ReadIniString(GameIniFileName(), "OPTIONS", "Cache"), "1");
    // The percentage of the last loading frame never passes 100.
    EXPECT_LE(LoadingProgressPercent, 100);
    EXPECT_GT(LoadingProgressPercent, 3);
    game.Shutdown();
}

// Either sign alone is enough for a wipe: Cache at 0, or PreCache at 1 even though Cache is 1.
// Only Cache 1 with PreCache 0 leaves the folder's contents alone.
TEST(LoadingScreen, TheCacheFolderIsWipedOnlyWhenPrecachingIsDue) {
    struct Case {
        const char* cache;
        const char* preCache;
        bool wiped;
    } cases[] = {{"0", "0", true}, {"1", "1", true}, {"1", "0", false}};
    for (const auto& c : cases) {
        GameHarness game;
        game.Options["Cache"] = c.cache;
        WriteIniString((game.DataFolder() / "game.ini").string(), "TEST", "PreCache", c.preCache);
        const auto cached = game.DataFolder() / "Data" / "kept.bin";
        std::filesystem::create_directories(cached.parent_path());
        // The temporary stream is closed at the end of this statement, so the marker file is
        // complete before the game starts.
        std::ofstream(cached) << "x";
        StartAndLoad(game);
        EXPECT_EQ(!std::filesystem::exists(cached), c.wiped) << c.cache << c.preCache;
        // The folder itself is there again for the caches built afterwards.
        EXPECT_TRUE(std::filesystem::is_directory(game.DataFolder() / "Data"));
        EXPECT_EQ(game.Logged("Precaching..."), c.wiped);
        // The sound cache built during this start is not wiped after it: the option tells the truth.
        if (c.wiped) {
            EXPECT_EQ(GameOptions.SndCache, 1);
            EXPECT_TRUE(std::filesystem::exists(game.DataFolder() / "Data" / "Snd.tor"));
        }
        game.Shutdown();
    }
}

TEST(LoadingScreen, AnEpisodeIsLoadedOnceBehindTheLoadingScreen) {
    GameHarness game;
    StartAndLoad(game);
    TMainForm& form = game.Form();
    // The array is in the expected load order, levels first and then story parts 5 to 7. The image
    // counts 3 + 2 + 1 + 2 add up to the 8 expected below.
    const std::filesystem::path files[] = {WriteImageArchive(game.DataFolder() / "levels6.dan", 3),
                                           WriteImageArchive(game.DataFolder() / "sl5.dan", 2),
                                           WriteImageArchive(game.DataFolder() / "sl6.dan", 1),
                                           WriteImageArchive(game.DataFolder() / "sl7.dan", 2)};
    form.Levels_data_6.SetFileName(files[0]);
    form.StoryLine_data_5.SetFileName(files[1]);
    form.StoryLine_data_6.SetFileName(files[2]);
    form.StoryLine_data_7.SetFileName(files[3]);
    const int before = static_cast<int>(game.LogLines().size());

    int scenesSeen18 = 0;
    // The initialiser of inner runs before the assignment, so it holds the former hook; calling
    // the global by name in here would recurse without end.
    ShowLoadingProgressHook = [&, inner = ShowLoadingProgressHook](int percent) {
        if (CurrentScene == 18) ++scenesSeen18;
        inner(percent);
    };
    // Locations count from 0, three to an episode: 16 / 3 + 1 = 6 in whole numbers, hence flags 15
    // to 17. The second argument is the scene that stands once the load is over.
    LoadEpisodeData(16, 2);
    EXPECT_EQ(CurrentScene, 2);
    for (int location = 0; location < 18; ++location)
        EXPECT_EQ(LocationDataLoaded[location], location >= 15) << location;
    for (int part = 0; part < 8; ++part) EXPECT_EQ(StoryPartDataLoaded[part], part >= 5) << part;

    auto lines = game.LogLines();
    // Start-up lines are dropped so that only what this load wrote is searched and counted.
    lines.erase(lines.begin(), lines.begin() + before);
    int previous = -1;
    for (const auto& file : files) {
        const int at = Position(lines, Quoted(file));
        EXPECT_GT(at, previous) << file;
        previous = at;
    }
    // Together with the order check this rules out a repeated archive or one from another episode.
    EXPECT_EQ(CountWithPrefix(lines, "Loading (with no precache): "), 4);
    // All four were counted before any was loaded: the last frame shows 100 per cent.
    EXPECT_EQ(ArchiveRecordTotal, 8);
    EXPECT_EQ(LoadedImageCounter, 8);
    // One report per image, each made while scene 18 is current.
    EXPECT_EQ(scenesSeen18, 8);
    EXPECT_EQ(LoadingProgressPercent, 100);
    // The last image of the last archive: it shows that the records really reached the form and
    // were not merely counted.
    EXPECT_NE(form.Images.Find("sl7/1"), nullptr);

    // Another location of the same episode: no loading screen, the scene stays.
    const int count = static_cast<int>(game.LogLines().size());
    scenesSeen18 = 0;
    // Scene 3 is neither the loading scene 18 nor the requested 2, so a switch to either would
    // show.
    CurrentScene = 3;
    LoadEpisodeData(15, 2);
    EXPECT_EQ(CurrentScene, 3);
    EXPECT_EQ(scenesSeen18, 0);
    EXPECT_EQ(static_cast<int>(game.LogLines().size()), count);

    // A location out of range is refused with a log line.
    LoadEpisodeData(18, 2);
    EXPECT_EQ(CurrentScene, 3);
    game.Shutdown();
}

TEST(LoadingScreen, DiceFillOneAfterTheOtherAndSnapshotsShowTheScreen) {
    GameHarness game;
    game.Options["FullScreen"] = "1";
    game.Options["Resolution"] = "2";
    StartAndLoad(game);
    CurrentScene = 4;
    // The start-up load has already moved the dice, so they begin again from 0.
    for (auto& die : ProgressDice) die->SetAlpha(0);
    // Going up by single per cents makes sure the call for 20 happens, the one at which the first
    // die reaches its full 255.
    for (int p = 0; p <= 20; ++p) ShowLoadingProgress(p, "caption");
    EXPECT_EQ(ProgressDice[0]->Alpha, 255);
    EXPECT_EQ(ProgressDice[1]->Alpha, 0);
    EXPECT_EQ(LoadingProgressCaption, "caption");
    game.Snapshot("loading-20");
    ShowLoadingProgress(21, "caption");
    EXPECT_EQ(ProgressDice[1]->Alpha, 13);
    EXPECT_EQ(ProgressDice[0]->Alpha, 255); // lower dice keep theirs
    for (int p = 22; p <= 100; ++p) ShowLoadingProgress(p, "caption");
    for (auto& die : ProgressDice) EXPECT_EQ(die->Alpha, 255);
    game.Snapshot("loading-100");
    // Past 100 no die is chosen, so all five keep the 255 they have.
    ShowLoadingProgress(140, "caption");
    for (auto& die : ProgressDice) EXPECT_EQ(die->Alpha, 255);
    game.Shutdown();
}

TEST(LoadingScreen, PercentageAndVersionLineAreDrawnWhereTheScreenWantsThem) {
    std::vector<TGameTextLine> drawn;
    DrawGameTextHook = [&](const TGameTextLine& line) { drawn.push_back(line); };
    CurrentScene = 18;
    DrawLoadingPercent(42);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].Text, "42%");
    EXPECT_EQ(drawn[0].Font, "/sp_24_main_01.font_u");
    EXPECT_TRUE(drawn[0].Centred);
    EXPECT_EQ(drawn[0].Top, platform::MakeColor(178, 222, 243, 153));

    drawn.clear();
    CurrentScene = 4;
    DrawLoadingPercent(100);
    ASSERT_EQ(drawn.size(), 2u);
    // Only the six characters of the number are compared, whatever text stands before them. A text
    // shorter than six would make substr throw, as size() - 6 wraps round.
    EXPECT_EQ(drawn[1].Text.substr(drawn[1].Text.size() - 6), "1.2.31");
    EXPECT_FALSE(drawn[1].Centred);
    EXPECT_EQ(drawn[1].Top, platform::MakeColor(178, 222, 243, 112));
    // The hook refers to the local drawn, so it is taken off before that vector goes.
    DrawGameTextHook = nullptr;
}

// Covers a load that starts within a timer step and itself lets the clock run on. The step handler
// is wrapped to measure how deep its calls nest; a step started during the load would raise the
// depth to 2.
TEST(LoadingScreen, AnEpisodeLoadedInsideAnUpdateStepRunsNoNestedStep) {
    GameHarness game;
    StartAndLoad(game);
    TMainForm& form = game.Form();
    form.Levels_data_1.SetFileName(WriteImageArchive(game.DataFolder() / "levels1.dan", 4));
    form.StoryLine_data_0.SetFileName(WriteImageArchive(game.DataFolder() / "sl0.dan", 2));

    // A sprite's move loads the episode from inside an update step, as the scene fader's does.
    struct Loader : TSprite {
        explicit Loader(TSpriteEngine* engine) : TSprite(engine) {}
        bool* asked = nullptr;
        void DoMove(double) override {
            // The flag is raised before the load begins, so a further move cannot start a second
            // load.
            if (*asked) return;
            *asked = true;
            LoadEpisodeData(1, 2);
        }
    };
    int depth = 0, deepest = 0, frames = 0;
    bool asked = false;
    auto* loader = new Loader(MainSpriteEngine);
    // DoMove reads through this pointer without a check, so it has to be set before the next step.
    loader->asked = &asked;
    // A copy of the handler, both for the wrapper to call and to be put back at the end.
    auto step = form.Timer.OnProcess;
    form.Timer.OnProcess = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        step();
        --depth;
    };
    ShowLoadingProgressHook = [&, inner = ShowLoadingProgressHook](int percent) {
        ++frames;
        // Loading takes time: each image is worth a few update steps.
        game.Clock().Advance(form.Timer.StepLength() * 3);
        inner(percent);
    };
    ASSERT_TRUE(game.RunUntil([&] { return asked; }, 100));
    EXPECT_EQ(deepest, 1);
    // Four level images and two story images, one report each.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(CurrentScene, 2);
    EXPECT_TRUE(LocationDataLoaded[0] && LocationDataLoaded[1] && LocationDataLoaded[2]);
    EXPECT_TRUE(StoryPartDataLoaded[0]);
    // Location 1 lies in episode 1, which covers 0 to 2; location 3 is the first of the next
    // episode.
    EXPECT_FALSE(LocationDataLoaded[3]);
    form.Timer.OnProcess = step;
    game.Frames(5); // the loop goes on as before
    game.Shutdown();
}
