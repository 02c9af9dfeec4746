/*
 * Holds the current player's progress in the global Player and moves it to and from scrambled ini
 * files in the Profiles folder. A load resets Player, checks the file and its version, and then
 * lays the saved values over the reset ones; a save builds the whole text in memory and writes it
 * at once. Creating a profile saves a reset record and loads it back, and restarting does the same
 * under the old file name. File names pass through ProfileFileName, which gives an empty string
 * for a name it refuses. The scoring and lift functions work on the same Player while a level
 * runs.
 */
#include "shell/ProfilesUnit.h"

#include "engine/AsphyreSprite.h"
#include "mahjong/LevelsUnit.h"
#include "menus/MM_ChooseProfile_Unit.h"
#include "menus/MM_EnterNameUnit.h"
#include "menus/MainMenuUnit.h"
#include "platform/TextCodec.h"
#include "shell/ChangeScenesUnit.h"
#include "shell/ConstsUnit.h"
#include "shell/IniUnit.h"
#include "shell/LogUnit.h"
#include "shell/MessagesUnit.h"
#include "shell/ScrambleUnit.h"
#include "shell/ScreenModesUnit.h"
#include "shell/TextsUnit.h"
#include "town/AwardsUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

TPlayer Player;

// LoadProfile reports its failures through this pointer and calls it without a check, so it must
// not be null. It can be pointed at another function with the same parameters.
void (*ShowProfileMessage)(const TASTextMessage& text, int kind, int messageId) = ShowMessageScroll;

namespace {

constexpr double DisplayedScoreRate = 2.0;
constexpr int MaxLevelKeys = 5;
constexpr int MessageProfileVersion = 10;
constexpr int MessageProfileLoading = 11;
constexpr int ButtonsContinue = 1;

// ---- the record ----

int ScoreFactorIndex() {
    // Index 15 exists only when there are at least 16 locations; with fewer, the plain factor
    // applies.
    if (Player.Locations.size() <= 15) return 0;
    const int upgrade = Player.Locations[15].Upgrade;
    // The result indexes the factors in AddScore: upgrade 3 gives 1.25, 4 gives 1.5 and any other
    // value 1.0.
    return upgrade == 3 ? 1 : upgrade == 4 ? 2 : 0;
}

// ---- texts ----

bool IsBlank(char c) {
    // Without the cast, the bytes of non-ASCII UTF-8 letters would be negative where char is
    // signed, and would count as blanks.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string TrimTrailing(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    return text.substr(0, end);
}

// Equal texts without their trailing blanks, case counting.
bool SameTextTrimmed(const std::string& a, const std::string& b) {
    // An empty text equals only another empty one, so "" and "  " differ although both trim to
    // nothing.
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return TrimTrailing(a) == TrimTrailing(b);
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// ---- the file ----

std::filesystem::path ProfilePath(const std::string& fileName) {
    return GameFilePath(ProfileFileName(fileName));
}

std::filesystem::path ProfilesFolderPath() {
    return GameFilePath(ProfilesFolderName());
}

bool MakeProfilesFolder() {
    // With an empty DataFolder the path would start at the root, so nothing is created.
    if (GameOptions.DataFolder.empty()) return false;
    std::error_code ec;
    // Creates missing parent folders as well, and a folder that already exists is not an error.
    std::filesystem::create_directories(ProfilesFolderPath(), ec);
    if (ec) {
        WriteLog("Unable to create " + ProfilesFolderName() + ": " + ec.message(), 1);
        return false;
    }
    return true;
}

// A profile's lines, unscrambled, read from the file once; every key is looked up here.
class TProfileText {
public:
    // False with the reason in error: no file, or a damaged line.
    bool Load(const std::filesystem::path& path, std::string& error) {
        TIniDocument document;
        if (!LoadIniDocument(path, document)) {
            error = "no such file";
            return false;
        }
        try {
            // One line that cannot be unscrambled rejects the whole file, so a profile is never
            // read in part because of damage.
            for (auto& line : document.lines) line = UnscrambleLine(line);
        } catch (const ECryptError& e) {
            error = e.what();
            return false;
        }
        // Taken over only after every line has been unscrambled; a failed load leaves the earlier
        // lines in place.
        lines_ = std::move(document.lines);
        return true;
    }

    // Tells a missing key from an empty value by returning nullopt; Text turns the missing case
    // into IniError for callers that only convert the result.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const {
        const auto value = FindIniValue(lines_, section, key);
        if (!value) return std::nullopt;
        return platform::Utf16ToUtf8(*value);
    }
    std::string Text(const std::string& section, const std::string& key) const {
        return Value(section, key).value_or(IniError);
    }
    int Int(const std::string& section, const std::string& key, int fallback) const {
        return StrToIntDef(Text(section, key), fallback);
    }
    std::uint8_t Flag(const std::string& section, const std::string& key) const {
        return static_cast<std::uint8_t>(BoolToInt(IntToBool(Int(section, key, 0))));
    }
    // A value that screens use to pick a page or a picture: outside its range it is logged and the
    // default is taken.
    int Ranged(const std::string& section, const std::string& key, int fallback, int low, int high) const {
        // Unlike the volumes in the options, a bad value is not moved to the nearest limit: an
        // Episode of 9, with range 1 to 6 and default 1, becomes 1.
        const int value = Int(section, key, fallback);
        if (value >= low && value <= high) return value;
        WriteLog("Profile: " + section + " " + key + " " + std::to_string(value) + " out of range", 1);
        return fallback;
    }

private:
    std::vector<std::u16string> lines_;
};

// The text of a new profile file, section by section in the order the game has always written.
class TProfileWriter {
public:
    void Section(const std::string& name) { lines_.push_back(u"[" + platform::Utf8ToUtf16(name) + u"]"); }
    void Key(const std::string& key, const std::string& value) {
        lines_.push_back(platform::Utf8ToUtf16(key) + u"=" + CleanIniValue(value));
    }
    void Key(const std::string& key, int value) { Key(key, IntToStr(value)); }

    // The lines are held in plain form and scrambled into a copy, one by one, to match the
    // line-by-line unscrambling in TProfileText::Load.
    bool Save(const std::filesystem::path& path) const {
        TIniDocument document;
        document.encoding = platform::TextEncoding::Utf16Le;
        document.lines.reserve(lines_.size());
        for (const auto& line : lines_) document.lines.push_back(ScrambleLine(line));
        return SaveIniDocument(path, document);
    }

private:
    std::vector<std::u16string> lines_;
};

// The section and key names are the file format. ReadProfileRecord, ReadProfileLocations and
// ReadProfileFreeGame look up the same names, so a name changed on one side only would silently
// read as its default.
void WriteProfileText(TProfileWriter& w) {
    const TPlayer& p = Player;
    w.Section("PROFILE");
    // ReadUsableProfile looks for this number to recognise a profile; without it the file is
    // neither listed nor loaded.
    w.Key("int", 1);
    w.Key("Name", p.Name);
    w.Key("Score", p.Score);

    w.Section("SAVE");
    w.Key("Episode", p.Episode);
    w.Key("EpisodesOpened", p.EpisodesOpened);
    w.Key("GameWasStarted", p.GameWasStarted);
    w.Key("GameCompleted", p.GameCompleted);
    w.Key("GameFullUpgradesCompleted", p.GameFullUpgradesCompleted);
    w.Key("FG_Locations_Page", p.FG_Locations_Page);
    w.Key("FG_Levels_Page", p.FG_Levels_Page);
    // These arrays are used from index 1, and the key carries the same number; element 0 is not
    // stored.
    for (int k = 1; k <= ResourceKindCount; ++k)
        w.Key("tut_Pick_Resource_" + IntToStr(k), p.tut_Pick_Resource[k]);
    for (int k = 1; k <= TutorialBonusCount; ++k) w.Key("tut_GetBonus_" + IntToStr(k), p.tut_GetBonus[k]);
    w.Key("tut_HoteiHelpOpened", p.tut_HoteiHelpOpened);
    w.Key("tut_FreeGameTutorialCompleted", p.tut_FreeGameTutorialCompleted);
    // SaveProfile sets this to the current scene just before the text is built.
    w.Key("scene", p.SavedScene);

    w.Section("RES");
    for (int k = 1; k <= ResourceKindCount; ++k) w.Key(IntToStr(k), p.Resources[k]);

    w.Section("AWARDS");
    w.Key("CollectedBonuses", p.CollectedBonuses);
    for (int k = 1; k <= ResourceKindCount; ++k)
        w.Key("CollectedResorces_" + IntToStr(k), p.LifetimeResources[k]);
    for (int i = 1; i <= AwardCount; ++i) {
        w.Key("a" + IntToStr(i), p.Awards[i].Level);
        w.Key("v" + IntToStr(i), p.Awards[i].Counter);
    }

    w.Section("VERSION");
    w.Key("version", ProfileVersion);

    for (std::size_t i = 0; i < p.Locations.size(); ++i) {
        const TSavedLocation& location = p.Locations[i];
        w.Section(std::to_string(i));
        // Marks the location as present: ReadProfileLocations counts sections by this key and
        // stops at the first one without it.
        w.Key("int", 1);
        w.Key("Upgrade", location.Upgrade);
        for (std::size_t k = 0; k < location.Levels.size(); ++k) {
            const TSavedLevel& l = location.Levels[k];
            // Six fields, read back by position in ParseLevelRecord. The third is a constant 0
            // that keeps the later ones in place: "2;1;0;95;1;0" means State 2, Medal 1, BestTime
            // 95, NoHelp 1 and NoShuffle 0.
            w.Key("Level" + std::to_string(k), IntToStr(l.State) + ";" + IntToStr(l.Medal) + ";0;" +
                                                   IntToStr(l.BestTime) + ";" + IntToStr(l.NoHelp) + ";" +
                                                   IntToStr(l.NoShuffle));
        }
    }

    for (std::size_t i = 0; i < p.FreeGameLevels.size(); ++i) {
        const TSavedFreeGameLevel& level = p.FreeGameLevels[i];
        w.Section("fg_" + std::to_string(i));
        w.Key("Completed", BoolToStr(level.Completed != 0));
        w.Key("Award", level.Award);
        w.Key("BestTime", level.BestTime);
    }
}

// The saved locations overlay the reset ones: a short or damaged file leaves the rest at their start.
void ReadProfileLocations(const TProfileText& text) {
    int sections = 0;
    int value;
    // Counts sections from 0 without gaps: with 0, 1 and 3 in the file the result is 2, and
    // section 3 is not read.
    while (sections < ProfileLocationCount && TryStrToInt(text.Text(IntToStr(sections), "int"), value))
        ++sections;
    if (sections < ProfileLocationCount)
        WriteLog("Profile: " + std::to_string(sections) + " of " + std::to_string(ProfileLocationCount) +
                     " locations saved, the others start anew",
                 1);
    for (int i = 0; i < sections; ++i) {
        // Player.Locations must already have been filled by ResetProfileLocations, because the
        // number of levels comes from there and not from the file.
        TSavedLocation& location = Player.Locations[static_cast<std::size_t>(i)];
        const std::string section = IntToStr(i);
        const int levels = static_cast<int>(location.Levels.size());
        const int upgrade = text.Int(section, "Upgrade", 0);
        // Levels won can neither be negative nor exceed the location's levels.
        location.Upgrade = std::clamp(upgrade, 0, levels);
        if (location.Upgrade != upgrade)
            WriteLog("Profile: location " + section + " Upgrade " + std::to_string(upgrade) + " out of range",
                     1);
        for (int k = 0; k < MaxLevelKeys && k < levels; ++k) {
            const auto record = text.Value(section, "Level" + std::to_string(k));
            // The first missing record ends the location; its remaining levels keep their reset
            // values even if later keys exist.
            if (!record || *record == IniError) break;
            location.Levels[static_cast<std::size_t>(k)] = ParseLevelRecord(*record, ';');
        }
    }
}

void ReadProfileFreeGame(const TProfileText& text) {
    ResetProfileFreeGame();
    for (int i = 0; i < ProfileFreeGameCount; ++i) {
        TSavedFreeGameLevel& level = Player.FreeGameLevels[static_cast<std::size_t>(i)];
        const std::string section = "fg_" + IntToStr(i);
        bool completed = false;
        // The result is set again on failure, so that a missing or unreadable text counts as not
        // completed.
        if (!TryStrToBool(text.Text(section, "Completed"), completed)) completed = false;
        level.Completed = completed ? 1 : 0;
        level.Award = text.Int(section, "Award", 0);
        level.BestTime = text.Int(section, "BestTime", 0);
    }
}

void ReadProfileRecord(const TProfileText& text) {
    TPlayer& p = Player;
    p.Episode = text.Ranged("SAVE", "Episode", 1, 1, 6);
    p.EpisodesOpened = text.Ranged("SAVE", "EpisodesOpened", 1, 1, 6);
    p.GameWasStarted = text.Flag("SAVE", "GameWasStarted");
    p.GameCompleted = text.Flag("SAVE", "GameCompleted");
    p.GameFullUpgradesCompleted = text.Flag("SAVE", "GameFullUpgradesCompleted");
    p.FG_Locations_Page = text.Ranged("SAVE", "FG_Locations_Page", 1, 1, 3);
    p.FG_Levels_Page = text.Ranged("SAVE", "FG_Levels_Page", 1, 1, 4);
    for (int k = 1; k <= ResourceKindCount; ++k)
        p.tut_Pick_Resource[k] = text.Flag("SAVE", "tut_Pick_Resource_" + IntToStr(k));
    for (int k = 1; k <= TutorialBonusCount; ++k)
        p.tut_GetBonus[k] = text.Flag("SAVE", "tut_GetBonus_" + IntToStr(k));
    p.tut_HoteiHelpOpened = text.Flag("SAVE", "tut_HoteiHelpOpened");
    p.tut_FreeGameTutorialCompleted = text.Flag("SAVE", "tut_FreeGameTutorialCompleted");
    p.SavedScene = text.Int("SAVE", "scene", 2);

    p.Name = text.Text("PROFILE", "Name");
    int score;
    if (!TryStrToInt(text.Text("PROFILE", "Score"), score)) {
        WriteLog("Profile: Score is not a number, 0 taken", 1);
        score = 0;
    }
    p.Score = score;
    // Both shown values start at the loaded score, so AnimateShownScore does not count up from 0
    // after a load.
    p.ShownScore = score;
    p.ShownScoreValue = score;

    for (int k = 1; k <= ResourceKindCount; ++k) p.Resources[k] = text.Int("RES", IntToStr(k), 0);

    p.CollectedBonuses = text.Int("AWARDS", "CollectedBonuses", 0);
    for (int k = 1; k <= ResourceKindCount; ++k)
        p.LifetimeResources[k] = text.Int("AWARDS", "CollectedResorces_" + IntToStr(k), 0);
    for (int i = 1; i <= AwardCount; ++i) {
        p.Awards[i].Level = text.Ranged("AWARDS", "a" + IntToStr(i), 0, 0, 3);
        p.Awards[i].Counter = text.Int("AWARDS", "v" + IntToStr(i), 0);
    }
}

// The first part of a profile file's check: is it a usable profile at all?
bool ReadUsableProfile(const std::filesystem::path& path, TProfileText& text, std::string& error) {
    // Checks only that the file can be read and has the profile mark. The version is tested in
    // LoadProfile, so a profile of an older version still appears in the list.
    if (!text.Load(path, error)) return false;
    int value;
    if (!TryStrToInt(text.Text("PROFILE", "int"), value)) {
        error = "not a profile";
        return false;
    }
    return true;
}

bool IsListedProfile(const std::string& fileName) {
    return std::any_of(GameOptions.Profiles.begin(), GameOptions.Profiles.end(),
                       [&](const TProfileCaption& c) { return c.FileName == fileName; });
}

} // namespace

// ---- the record ----

void ResetProfileLocations() {
    // Sets up the shape that loading depends on: one entry per location, each with its full number
    // of levels.
    Player.Locations.assign(ProfileLocationCount, {});
    for (int i = 0; i < ProfileLocationCount; ++i) {
        TSavedLocation& location = Player.Locations[static_cast<std::size_t>(i)];
        location.Index = i;
        location.Upgrade = 0;
        location.Levels.assign(static_cast<std::size_t>(LocationLevelCounts[static_cast<std::size_t>(i)]),
                               ProfileLevelDefault);
        // The first level has its own starting record. Every count in LocationLevelCounts must be
        // at least 1 for this access.
        location.Levels[0] = ProfileFirstLevelDefault;
    }
}

void ResetProfileFreeGame() {
    Player.FreeGameLevels.assign(ProfileFreeGameCount, {});
}

void ResetPlayer() {
    // Awards still waiting or on screen belong to the old state, so they go before the record is
    // replaced.
    AwardQueue.clear();
    FreeNewAwardPopups();
    NewAwardPopupCount = 0;
    // Only Name and GameFullUpgradesCompleted survive the reset. FileName does not, so a caller
    // that needs it must set it again afterwards.
    TPlayer fresh;
    fresh.Name = Player.Name;
    fresh.GameFullUpgradesCompleted = Player.GameFullUpgradesCompleted;
    Player = std::move(fresh);
    ResetProfileLocations();
    ResetProfileFreeGame();
}

int AddScore(int amount) {
    static constexpr double factors[] = {1.0, 1.25, 1.5};
    // An amount of 160 with factor 1.25 gives r = 200. That is paid in full up to GoldTimeLimit +
    // 6 and halved to 100 up to SilverTimeLimit + 6. After that it shrinks with time: at twice
    // SilverTimeLimit, 200 / (4 * 2) leaves 25.
    const int r = RoundHalfEven(amount * factors[ScoreFactorIndex()]);
    const int t = Player.LevelTime;
    int points;
    if (t <= GoldTimeLimit + 6) {
        points = r;
    } else if (t <= SilverTimeLimit + 6) {
        points = RoundHalfEven(r * 0.5);
    } else if (t == 0) {
        points = 0;
    } else {
        points = RoundHalfEven(r * static_cast<double>(SilverTimeLimit) / (4.0 * t));
        // A slow match still earns a point; a penalty is never turned into a gain.
        if (r > 0 && points < 1) points = 1;
    }
    Player.Score += points;
    Player.LevelScore += points;
    // Awards are evaluated before the totals are held at 0, so they can see a negative score after
    // a penalty.
    EvaluateAwards();
    if (Player.Score < 0) Player.Score = 0;
    if (Player.LevelScore < 0) Player.LevelScore = 0;
    // The points are returned as counted, even if the totals stopped at 0: a Score of 3 with a
    // penalty of 10 points ends at 0 and returns -10.
    return points;
}

void AnimateShownScore() {
    TPlayer& p = Player;
    const int d = std::abs(p.Score - p.ShownScore);
    // The counter runs faster the further it lags behind. A gap of 150 moves 16 per unit of
    // FrameTimeStep, a gap of 50 moves 8, and one of 25 or less moves 2.
    const double m = d > 100 ? 8.0 : d > 25 ? 4.0 : 1.0;
    const double v = FrameTimeStep * DisplayedScoreRate * m;
    const int shown = RoundHalfEven(p.ShownScoreValue);
    if (p.Score > shown) {
        // ShownScoreValue keeps the fraction between frames; ShownScore is its rounded form. With
        // the rounded number alone, steps below one half would never add up.
        p.ShownScoreValue += v;
        p.ShownScore = RoundHalfEven(p.ShownScoreValue);
        // A step that reaches or passes the score stops exactly on it, so the counter does not
        // swing around the target.
        if (p.Score <= p.ShownScoreValue) {
            p.ShownScoreValue = p.Score;
            p.ShownScore = p.Score;
        }
    } else if (p.Score < shown) {
        p.ShownScoreValue -= v;
        p.ShownScore = RoundHalfEven(p.ShownScoreValue);
        if (p.Score >= p.ShownScoreValue) {
            p.ShownScoreValue = p.Score;
            p.ShownScore = p.Score;
        }
    } else {
        p.ShownScore = p.Score;
    }
}

void AddLiftTime(double amount) {
    TLiftState& lift = Player.LiftState;
    // While the reset flag is set the target stays untouched, and the whole amount is put aside in
    // Overflow.
    if (Player.LiftResetFlag) {
        lift.Overflow += amount;
        return;
    }
    lift.Target += amount;
    if (lift.Target > LiftCycle) {
        // The target stops at LiftCycle and only an excess above 1.0 is carried over. From
        // LiftCycle - 2, adding 5 puts 3 into Overflow, while adding 2.5 drops the remaining 0.5.
        if (lift.Target - LiftCycle > 1.0) lift.Overflow += lift.Target - LiftCycle;
        lift.Target = LiftCycle;
    }
    // The movement starts again from the level reached so far, so adding time in the middle of it
    // causes no jump.
    lift.Start = lift.Level;
    lift.End = lift.Target;
    lift.EndMinus5 = lift.End - 5;
}

// ---- the profile files ----

std::string ProfilesFolderName() {
    return GameOptions.DataFolder + "\\Profiles";
}

// Returns the full name, or an empty string that callers must treat as a refusal. The name needs
// at least one character before a lower-case ".ini": "a.ini" passes, ".ini" and "a.INI" do not.
std::string ProfileFileName(const std::string& fileName) {
    // Only a bare file name of the folder: nothing from a file may point elsewhere.
    const bool bare = fileName.size() > 4 && fileName.ends_with(".ini") &&
                      fileName.find_first_of("/\\") == std::string::npos &&
                      std::none_of(fileName.begin(), fileName.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < ' '; });
    if (!bare || GameOptions.DataFolder.empty()) return {};
    return ProfilesFolderName() + "\\" + fileName;
}

std::string ProfileTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[80];
    // Fields run from year to second and are padded with zeros, so sorting the names as text also
    // sorts them by time; ListProfiles depends on this.
    std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d_%02d_%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// Tries "stamp.ini", then "stamp_1.ini", "stamp_2.ini" and so on, until a name is neither in the
// profile list nor on disk. Two profiles made within the same second therefore get separate files.
std::string UniqueProfileFileName(const std::string& stamp) {
    std::string name = stamp + ".ini";
    for (int n = 1;; ++n) {
        std::error_code ec;
        const bool taken = IsListedProfile(name) || std::filesystem::exists(ProfilePath(name), ec);
        if (!taken) return name;
        name = stamp + "_" + std::to_string(n) + ".ini";
    }
}

bool SaveProfile() {
    WriteLog("Saving Profile: " + Quoted(Player.Name) + " , File: [" + Player.FileName + "]", 1);
    const std::string file = ProfileFileName(Player.FileName);
    // Also the case when no profile is loaded, since Player.FileName is then empty.
    if (file.empty()) {
        WriteLog("Profile not saved: no profile file", 1);
        return false;
    }
    if (!MakeProfilesFolder()) return false;
    Player.SavedScene = CurrentScene;
    TProfileWriter writer;
    WriteProfileText(writer);
    const bool ok = writer.Save(GameFilePath(file));
    if (!ok) WriteLog("Unable to write to " + file, 1);
    // A copy of the old file may be cached.
    ClearIniCache();
    return ok;
}

bool LoadProfile(const std::string& fileName) {
    ResetPlayer();
    const std::string file = ProfileFileName(fileName);
    TProfileText text;
    std::string error = "not a profile file name";
    if (file.empty() || !ReadUsableProfile(GameFilePath(file), text, error)) {
        WriteLog("Profile " + Quoted(fileName) + " not loaded: " + error, 1);
        ShowProfileMessage(text_msg_Error_ProfileLoading, ButtonsContinue, MessageProfileLoading);
        return false;
    }
    const int version = text.Int("VERSION", "Version", 0);
    // Only older versions are refused; an equal or higher number loads. A file without a version
    // counts as 0.
    if (version < ProfileVersion) {
        WriteLog("Profile " + Quoted(fileName) + " not loaded: version " + std::to_string(version), 1);
        ShowProfileMessage(text_msg_Error_ProfileVersion, ButtonsContinue, MessageProfileVersion);
        return false;
    }
    // Set only once both checks have passed, so a rejected file cannot become the target of a
    // later save.
    Player.FileName = fileName;
    ReadProfileRecord(text);
    // Relies on the locations that ResetPlayer has just rebuilt; the saved values are laid over
    // them.
    ReadProfileLocations(text);
    ReadProfileFreeGame(text);
    WriteLog("Profile loaded: " + Quoted(Player.Name) + " , File: [" + Player.FileName + "]", 1);
    UpdateFreeGameBoard();
    return true;
}

TSavedLevel ParseLevelRecord(const std::string& text, char separator) {
    TSavedLevel level = ProfileLevelDefault;
    std::size_t start = 0;
    // Fields are numbered from 1, empty ones included, so "2;;0;95" still puts 95 into field 4.
    // The <= lets an empty last field take its turn and then ends the loop.
    for (int field = 1; start <= text.size(); ++field) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        const std::string_view value(text.data() + start, end - start);
        int n;
        // A field that is not a number, or is missing from a short record, keeps the value from
        // ProfileLevelDefault.
        if (TryStrToInt(value, n)) {
            switch (field) {
            case 1:
                level.State = n;
                break;
            case 2:
                level.Medal = n;
                break;
            case 4:
                level.BestTime = n;
                break;
            case 5:
                level.NoHelp = IntToBool(n) ? 1 : 0;
                break;
            case 6:
                level.NoShuffle = IntToBool(n) ? 1 : 0;
                break;
            default:
                break;
            }
        }
        start = end + 1;
    }
    return level;
}

void CreateProfile(const std::string& name) {
    CreateProfileFile(name, UniqueProfileFileName(ProfileTimeStamp()));
}

// Writes a fresh record under the given file name, replacing a file already there, and makes it
// the last profile. As with LoadProfile, fileName must not refer to Player.FileName.
void CreateProfileFile(const std::string& name, const std::string& fileName) {
    ResetPlayer();
    Player.FileName = fileName;
    WriteLog("Creating new Profile: " + Quoted(name) + " , File: [" + fileName + "]", 1);
    Player.Name = name;
    Player.GameWasStarted = 0;
    Player.GameCompleted = 0;
    // ResetPlayer carries this flag over, so a new profile has to clear it itself.
    Player.GameFullUpgradesCompleted = 0;
    Player.TutorialStepMark = -1;
    Player.FG_Locations_Page = 1;
    Player.FG_Levels_Page = 1;
    Player.tut_Pick_Resource.fill(0);
    Player.tut_GetBonus.fill(0);
    Player.tut_HoteiHelpOpened = 0;
    Player.tut_FreeGameTutorialCompleted = 0;
    ResetProfileLocations();
    ResetProfileFreeGame();

    // Set before SaveGameOptions, which writes the name to lprof.ini.
    GameOptions.LastProfile = fileName;
    SaveGameOptions();
    SaveProfile();
    WriteIniString(LastProfileIniFileName(), "PROFILE", "LastProfile", fileName);
    // Reading the file back takes the new profile through the same checks as any other and also
    // refreshes the free game board.
    LoadProfile(fileName);
}

void RestartProfile() {
    if (Player.FileName.empty()) {
        WriteLog("Profile not restarted: no profile loaded", 1);
        return;
    }
    // Copies are needed, because CreateProfileFile resets Player while it still uses both texts.
    const std::string name = Player.Name;
    const std::string fileName = Player.FileName;
    CreateProfileFile(name, fileName);
}

bool DeleteProfile(const std::string& fileName) {
    WriteLog("Deleting Profile: " + Quoted(fileName), 1);
    const std::string file = ProfileFileName(fileName);
    if (file.empty()) return false;
    std::error_code ec;
    // remove returns false without an error when the file does not exist, so that case is reported
    // as a failure too.
    if (!std::filesystem::remove(GameFilePath(file), ec) || ec) return false;
    ClearIniCache();

    GameOptions.Profiles = ListProfiles();
    ResetChooseProfileList();
    // A replacement is loaded only if the deleted profile was the last one used and others remain.
    // The front of the list is the one with the latest name, as ListProfiles puts the highest
    // first.
    if (GameOptions.LastProfile == fileName && !GameOptions.Profiles.empty()) {
        GameOptions.LastProfile = GameOptions.Profiles.front().FileName;
        Player.FileName = GameOptions.LastProfile;
        LoadProfile(GameOptions.LastProfile);
        SaveGameOptions();
    }
    UpdateChooseProfileScrollBar();
    return true;
}

TProfilesList ListProfiles() {
    TProfilesList list;
    if (!MakeProfilesFolder()) return list;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw for file system errors; one that occurs while reading the
    // folder ends the loop, and the names found so far are still used.
    for (std::filesystem::directory_iterator it(ProfilesFolderPath(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        // Applies the same name rule as loading, so other files in the folder are passed over.
        if (!ProfileFileName(name).empty()) names.push_back(name);
    }
    // A directory is read in no fixed order. Sorting and then reversing the list puts the newest
    // time stamp first.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        TProfileText text;
        std::string error;
        // Each candidate is opened and unscrambled in full, since the shown name is stored inside;
        // files that fail are left out without a message.
        if (!ReadUsableProfile(ProfilePath(name), text, error)) continue;
        list.push_back({text.Text("PROFILE", "Name"), name});
    }
    ReverseProfilesList(list);
    return list;
}

void ReverseProfilesList(TProfilesList& list) {
    std::reverse(list.begin(), list.end());
}

// Compares with GameOptions.Profiles and not with the disk, so the list must be up to date. "Anna
// " counts as "Anna", but "anna" and " Anna" do not.
bool ProfileNameExists(const std::string& name) {
    return std::any_of(GameOptions.Profiles.begin(), GameOptions.Profiles.end(),
                       [&](const TProfileCaption& c) { return SameTextTrimmed(c.Name, name); });
}

std::string MakeDefaultProfileName() {
    const std::string base = text_default_name.Lines.empty() ? "Player" : text_default_name.Lines.front();
    if (!ProfileNameExists(base)) return base;
    // With the base name "Player" taken, the next tries are "Player 1", "Player 2" and so on.
    for (int n = 1;; ++n) {
        const std::string name = base + " " + std::to_string(n);
        if (!ProfileNameExists(name)) return name;
    }
}

std::string TrimLeadingSpaces(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    // A text of blanks alone gives an empty result, because substr accepts a start equal to the
    // length.
    return text.substr(start);
}

// Needs the options and GameOptions.Profiles to be filled beforehand. A listed last profile is
// loaded, and if that fails LoadProfile shows its message and no chooser is opened. With no usable
// name the player gets the chooser and then the name entry.
void LoadLastProfile() {
    const std::string& last = GameOptions.LastProfile;
    if (!last.empty() && !GameOptions.Profiles.empty()) {
        if (IsListedProfile(last)) {
            LoadProfile(last);
            return;
        }
        WriteLog("lprof.ini: LastProfile " + Quoted(last) + " is not a listed profile, ignored", 1);
    }
    ChooseProfileScene(1);
    EnterNameScene(1, false);
}
