/*
 * Brings the game's archives into memory at start-up and per episode while a loading screen shows
 * how far it has come. Both paths first open the archives they need and add up their records, and
 * only then load them, so the total is complete before the first image arrives.
 * CreateLoadingScreen installs the hook that turns a percentage into a call of
 * ShowLoadingProgress, which brightens one die and draws a frame. The sprites, the record counters
 * and CurrentScene are shared state, so the screen's images must be loaded before its sprites are
 * made, and the screen must exist before progress can show.
 */
#include "shell/LoadingUnit.h"

#include "engine/AsphyreDevices.h"
#include "engine/AsphyreImages.h"
#include "engine/EngineMath.h"
#include "platform/Paths.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/Main.h"
#include "shell/OptionsUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/TextDrawing.h"
#include "shell/TextsUnit.h"
#include "town/LevelThemeUnit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

int LoadingProgressPercent = 0;
std::string LoadingProgressCaption;
std::string LoadingCaption;
// Eighteen locations are six episodes of three. The eight story parts are one for each episode
// plus two more for episode 6.
bool LocationDataLoaded[18] = {};
bool StoryPartDataLoaded[8] = {};
// The first entry doubles as the sign that the loading screen exists: ShowLoadingProgress does
// nothing while it is empty.
SpriteRef<TStartGameProgressDice> ProgressDice[5];
int UpdateStepDepth = 0;
std::function<void(const TGameTextLine&)> DrawGameTextHook;

namespace {

constexpr const char* kVersion = "1.2.31";
// The game logo's place on the main menu, where the loading screen shows it too.
constexpr float kLogoCentreX = 530.0f, kLogoCentreY = 280.0f;
constexpr float kDiceX[5] = {265.0f, 375.0f, 485.0f, 593.0f, 695.0f};
constexpr float kDiceY = 403.0f;

// A loading frame inside a loading frame only stores its values.
int loadingFrameDepth = 0;

// The first line of a text of the main text file, or empty.
std::string FirstTextLine(const std::string& key) {
    // The text's name is the ini section, and its first line is the key "s0". "ini error" is how a
    // failed read is reported, so it must not reach the screen as a caption.
    const std::string value = ReadIniString(MainIniFileName, key, "s0");
    return value == "ini error" ? std::string() : value;
}

// Without a line break the search gives npos and substr returns the whole text.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

// Archives the game only reads are opened read-only: a missing file is an empty archive, logged, and
// never created beside the executable.
bool OpenForReading(platform::Archive& archive) {
    // The mode has to be set before UpdateOnce opens the archive.
    archive.OpenMode = platform::opReadOnly;
    if (archive.UpdateOnce()) return true;
    WriteLog("Missing archive: " + archive.FileName().string(), 0);
    return false;
}

// A missing archive adds nothing to the total, and the caller goes on with the next one.
void CountArchive(platform::Archive& archive) {
    if (OpenForReading(archive)) ArchiveRecordTotal += archive.RecordCount();
}

// Opens the archive again through OpenForReading, so one that was missing in the counting pass is
// skipped here too.
void LoadArchiveWithProgress(platform::Archive& archive) {
    WriteLog("Loading (with no precache): \"" + archive.FileName().string() + "\"...", 0);
    if (!MainForm || !OpenForReading(archive)) return;
    LoadFromArchiveWithProgress(MainForm->Images, archive, true);
}

// Dereferences MainForm without a test, so the caller must rule out null first, as
// PrecacheOrLoadArchives does. The order of the list is the loading order.
std::vector<platform::Archive*> StartupArchives() {
    TMainForm& f = *MainForm;
    return {&f.InterFace_data, &f.BuildingScreen_data, &f.Map1_data,     &f.Map2_data,
            &f.Map3_data,      &f.MainMenu_data,       &f.Objects_data,  &f.Tutorial_data,
            &f.FreeGame_data,  &f.Levels_data,         &f.StoryLine_data};
}

// Draws and presents outside the frame timer, so a frame can appear in the middle of a long load.
// Before the device is up it does nothing.
void ShowFrame() {
    if (!MainForm || !MainForm->Device.Initialized()) return;
    MainForm->Device.Render(platform::kOpaqueBlack, true);
    DevicePresent(MainForm->Device);
}

} // namespace

// ---- the percentage and the dice ----

int ProgressDieOfPercent(int percent) {
    // Bands are 20 wide and include their upper end: 20 gives die 1, 21 gives 20 / 20 + 1 = 2, and
    // 100 gives 99 / 20 + 1 = 5. Zero and negative values fall to die 1.
    if (percent > 100) return 0;
    if (percent <= 20) return 1;
    return (percent - 1) / 20 + 1;
}

// Each band runs from transparent to opaque, 255 / 20 = 12.75 per point: 24 per cent is die 2 at 4
// * 12.75 = 51, and 40 per cent is die 2 at 255. The clamp catches negative percentages; above 100
// the result is -1, for no die.
int ProgressDieAlpha(int percent) {
    const int die = ProgressDieOfPercent(percent);
    if (die == 0) return -1;
    const double alpha = RoundToEven((percent - (die - 1) * 20) * 12.75);
    return static_cast<int>(std::clamp(alpha, 0.0, 255.0));
}

// ---- start-up ----

void ResetEpisodeDataFlags() {
    std::fill(std::begin(LocationDataLoaded), std::end(LocationDataLoaded), false);
    std::fill(std::begin(StoryPartDataLoaded), std::end(StoryPartDataLoaded), false);
}

// Loaded without progress, because these are the images the progress display itself is made of.
void LoadLoadingScreenImages() {
    if (!MainForm) return;
    platform::Archive& archive = MainForm->Loading_data;
    archive.SetFileName(platform::ResolveGamePath("Data\\Graphic\\_Data_Load.dan"));
    if (OpenForReading(archive)) LoadFromArchive(MainForm->Images, archive);
}

void CreateLoadingScreen() {
    WriteLog("Creating start game progress bar...", 0);
    if (!MainForm) return;
    // A second call replaces the old engine; deleting null on the first call is harmless.
    delete LoadingSpriteEngine;
    LoadingSpriteEngine =
        new TSpriteEngine(&MainForm->MyCanvas, &MainForm->Images, CurrentXOffset(), CurrentYOffset());
    LoadingSpriteEngine->WorldX = static_cast<float>(CurrentXOffset());
    LoadingSpriteEngine->WorldY = static_cast<float>(CurrentYOffset());

    auto* background = new TSprite(LoadingSpriteEngine);
    background->SetImageName("/Loading_Bg");
    background->SetX(0.0f);
    background->SetY(0.0f);
    background->ScaleX = background->ScaleY = 0.8f;
    background->SetZ(40);

    auto* logo = new TSprite(LoadingSpriteEngine);
    logo->SetImageName("/gamelogotip");
    logo->ScaleX = logo->ScaleY = 0.8f;
    // SetX takes the left edge, so half the scaled width comes off the centre: a pattern 400 wide
    // lands at 530 - 160 = 370. The image name must be set before, since the pattern size depends
    // on it.
    logo->SetX(kLogoCentreX - logo->PatternWidth() * 0.8f / 2.0f);
    logo->SetY(kLogoCentreY - logo->PatternHeight() * 0.8f / 2.0f);
    logo->SetZ(45);

    for (int i = 0; i < 5; ++i) {
        auto* die = new TStartGameProgressDice(LoadingSpriteEngine);
        die->SetImageName("/progress_0" + std::to_string(i + 1));
        die->SetX(kDiceX[i]);
        die->SetY(kDiceY);
        die->ScaleX = die->ScaleY = 0.8f;
        die->SetZ(45);
        // Dice start invisible, and ShowLoadingProgress raises the alpha of one band at a time.
        die->SetAlpha(0);
        ProgressDice[i] = die;
    }
    // LoadingCaption is read at each call, not captured, so a caption changed between loads shows
    // from the next frame on.
    ShowLoadingProgressHook = [](int percent) { ShowLoadingProgress(percent, FirstLine(LoadingCaption)); };
}

// The order matters: the sprites name images that must already be loaded. The closing frame at 0
// per cent sets die 1 to alpha 0, so it shows no dice.
void BuildLoadingScreen() {
    ResetEpisodeDataFlags();
    LoadLoadingScreenImages();
    CreateLoadingScreen();
    ShowLoadingProgress(0, "");
}

// PrecacheOrLoadArchives later replaces this choice with "text_Loading".
void ChooseLoadingCaption() {
    LoadingCaption = FirstTextLine(GameOptions.SndCache != 0 ? "text_Loading" : "text_FirstStart");
}

void WipeCachesWhenPrecaching() {
    WriteLog(GameOptions.Cache == 0 ? "Game was already precached: NO" : "Game was already precached: YES",
             0);
    // Only PreCache at 0 together with a set Cache flag skips the wipe; a set PreCache forces it
    // even when the game was precached before.
    if (GameOptions.PreCache == 0 && GameOptions.Cache != 0) return;
    WriteLog("Precaching...", 0);
    if (!GameOptions.DataFolder.empty()) {
        // remove_all does not follow links out of the folder.
        std::error_code ec;
        std::filesystem::remove_all(platform::ResolvePathIn(GameOptions.DataFolder, "Data"), ec);
        if (ec) WriteLog("Unable to delete the cache folder: " + ec.message(), 0);
    }
    // Cleared even when the delete failed. OpenArchivesAndCount tests this value and then opens
    // the sound effects archive, provided sound is on.
    GameOptions.SndCache = 0;
    WriteLog("Precahce files count = 0", 0);
}

// Must run before PrecacheOrLoadArchives, because it gives the archives their file names and
// completes the record total.
void OpenArchivesAndCount() {
    ArchiveRecordTotal = 0;
    LoadedImageCounter = 0;
    if (!GameOptions.DataFolder.empty()) {
        std::error_code ec;
        // Puts back the folder that WipeCachesWhenPrecaching may have deleted. A failure is
        // ignored here.
        std::filesystem::create_directories(platform::ResolvePathIn(GameOptions.DataFolder, "Data"), ec);
    }
    if (!MainForm) return;
    TMainForm& f = *MainForm;
    // With sound off, or with the sound cache already built, the effects archive is neither opened
    // nor counted.
    if (!GameOptions.SoundOff && GameOptions.SndCache == 0) {
        f.SoundFxASDb.SetFileName(platform::ResolveGamePath("Data\\Sound\\SoundData.dan"));
        CountArchive(f.SoundFxASDb);
    }
    const std::pair<platform::Archive*, const char*> archives[] = {
        {&f.MusicASDb, "Data\\Sound\\MusicData.dan"},
        {&f.Particles_data, "Data\\Graphic\\Particles.dan"},
        {&f.InterFace_data, "Data\\Graphic\\_Data_IF.dan"},
        {&f.BuildingScreen_data, "Data\\Graphic\\_Data_IF_bs.dan"},
        {&f.Map1_data, "Data\\Graphic\\_Data_Map1.dan"},
        {&f.Map2_data, "Data\\Graphic\\_Data_Map2.dan"},
        {&f.Map3_data, "Data\\Graphic\\_Data_Map3.dan"},
        {&f.MainMenu_data, "Data\\Graphic\\_Data_MM.dan"},
        {&f.Objects_data, "Data\\Graphic\\_Data.dan"},
        {&f.Tutorial_data, "Data\\Graphic\\_Tutorial.dan"},
        {&f.FreeGame_data, "Data\\Graphic\\_FreeGame.dan"},
        {&f.Levels_data, "Data\\Graphic\\_Levels.dan"},
        {&f.StoryLine_data, "Data\\Graphic\\_SL.dan"},
    };
    for (const auto& [archive, file] : archives) {
        // The particle archive is already open since the device came up; it is counted as it is.
        if (archive != &f.Particles_data) archive->SetFileName(platform::ResolveGamePath(file));
        CountArchive(*archive);
    }
    WriteLog("Loading files count = " + std::to_string(ArchiveRecordTotal), 0);
}

void PrecacheOrLoadArchives() {
    WriteLog("Loading data...", 0);
    LoadingCaption = FirstTextLine("text_Loading");
    if (!MainForm) return;
    for (platform::Archive* archive : StartupArchives()) LoadArchiveWithProgress(*archive);
    // Set after the loop, so a start cut short while loading does not write the flag.
    // WipeCachesWhenPrecaching tests it to decide whether the caches may stay.
    GameOptions.Cache = 1;
    if (!WriteIniString(GameIniFileName(), "OPTIONS", "Cache", "1")) WriteLog("Unable to write game.ini", 0);
}

// ---- loading frames ----

void ShowLoadingProgress(int percent, const std::string& caption) {
    // Message handling or the idle pass below can lead back here. The depth counter makes such an
    // inner call store its values and return, instead of drawing a frame within a frame.
    if (!ProgressDice[0]) return;
    LoadingProgressPercent = percent;
    LoadingProgressCaption = caption;
    if (loadingFrameDepth > 0 || !MainForm) return;
    ++loadingFrameDepth;
    TMainForm& form = *MainForm;
    form.ProcessMessages();
    // Inside an update step the frame loop is not entered again: a nested step would move and free the
    // sprites of the engines the outer step is still walking. Only the loading screen is drawn then.
    if (UpdateStepDepth == 0 && form.Timer.Enabled && !form.Closing()) form.Timer.Idle();

    // Works from the argument, not from LoadingProgressPercent, which an inner call may have
    // overwritten by now. Only the die of the current band changes; the others keep the alpha they
    // have.
    const int die = ProgressDieOfPercent(percent);
    if (die > 0) {
        if (TStartGameProgressDice* sprite = ProgressDice[die - 1].Get())
            sprite->SetAlpha(ProgressDieAlpha(percent));
    }
    if (LoadingSpriteEngine) LoadingSpriteEngine->Move(1.0);
    // The frame rendered before the dice change is never presented, so only this one is drawn.
    ShowFrame();
    --loadingFrameDepth;
}

// Positions and sizes are multiplied by the screen scale, so at scale 2 the percentage sits at
// 1044, 678. The number shown stops at 100.
void DrawLoadingPercent(int percent) {
    const double scale = CurrentScaleX();
    TGameTextLine line;
    line.Font = "/sp_24_main_01.font_u";
    line.Text = std::to_string(std::min(percent, 100)) + "%";
    line.X = 522.0 * scale;
    line.Y = 339.0 * scale;
    line.Scale = 0.85 * scale;
    line.Top = line.Bottom = platform::MakeColor(178, 222, 243, 153);
    line.Centred = true;
    DrawGameText(line);
    // The same line record is reused below for the version text, which appears in scene 4 alone.
    if (CurrentScene != 4) return;
    line.Text = (text_version.Lines.empty() ? std::string() : text_version.Lines[0]) + kVersion;
    line.X = 790.0 * scale;
    line.Y = 538.0 * scale;
    line.Scale = 0.6 * scale;
    line.Top = line.Bottom = platform::MakeColor(178, 222, 243, 112);
    line.Centred = false;
    DrawGameText(line);
}

// ---- episodes ----

TEpisodeArchives EpisodeArchives(int episode) {
    // An episode outside 1..6 gets level archive 0, which LevelArchive answers with null, and no
    // story parts. Episode 3 has level archive 3 and part 2; episode 6 has parts 5, 6 and 7.
    TEpisodeArchives result;
    if (episode < 1 || episode > 6) return result;
    result.LevelArchive = episode;
    result.StoryParts.push_back(episode - 1);
    if (episode == 6) {
        result.StoryParts.push_back(6);
        result.StoryParts.push_back(7);
    }
    return result;
}

platform::Archive* LevelArchive(int episode) {
    if (!MainForm) return nullptr;
    TMainForm& f = *MainForm;
    platform::Archive* archives[] = {&f.Levels_data_1, &f.Levels_data_2, &f.Levels_data_3,
                                     &f.Levels_data_4, &f.Levels_data_5, &f.Levels_data_6};
    return episode >= 1 && episode <= 6 ? archives[episode - 1] : nullptr;
}

// Parts count from 0, unlike the episodes in LevelArchive, so the index needs no shift.
platform::Archive* StoryLineArchive(int part) {
    if (!MainForm) return nullptr;
    TMainForm& f = *MainForm;
    platform::Archive* archives[] = {&f.StoryLine_data_0, &f.StoryLine_data_1, &f.StoryLine_data_2,
                                     &f.StoryLine_data_3, &f.StoryLine_data_4, &f.StoryLine_data_5,
                                     &f.StoryLine_data_6, &f.StoryLine_data_7};
    return part >= 0 && part <= 7 ? archives[part] : nullptr;
}

void LoadEpisodeData(int location, int sceneAfterwards) {
    if (location < 0 || location > 17) {
        WriteLog("LoadEpisodeData: no location " + std::to_string(location), 0);
        return;
    }
    // On this return, as on the one above, CurrentScene stays as it is; sceneAfterwards takes
    // effect only after a load.
    if (LocationDataLoaded[location]) return;
    CurrentScene = 18;
    // The dice may still be lit from the load before.
    for (auto& die : ProgressDice)
        if (die) die->SetAlpha(0);
    ArchiveRecordTotal = 0;
    LoadedImageCounter = 0;

    // Three locations share an episode: location 7 gives 7 / 3 + 1 = 3, and the flags set below
    // are then 6, 7 and 8.
    const int episode = location / 3 + 1;
    const TEpisodeArchives plan = EpisodeArchives(episode);
    std::vector<platform::Archive*> archives{LevelArchive(plan.LevelArchive)};
    for (int part : plan.StoryParts) archives.push_back(StoryLineArchive(part));
    // The components carry their files from the main form.
    for (platform::Archive* archive : archives)
        if (archive) CountArchive(*archive);
    for (platform::Archive* archive : archives)
        if (archive) LoadArchiveWithProgress(*archive);
    // The whole episode is marked, so its other two locations return early later. A missing
    // archive does not hold the flags back, so it is not tried again by a later call.
    for (int i = 0; i < 3; ++i) LocationDataLoaded[(episode - 1) * 3 + i] = true;
    for (int part : plan.StoryParts) StoryPartDataLoaded[part] = true;
    LoadBuildNewHouseFx(episode);
    CurrentScene = sceneAfterwards;
}
