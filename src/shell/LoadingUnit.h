#pragma once
// Archives at start-up, the loading screen and episode loading.
#include "engine/AsphyreSprite.h"

#include <string>
#include <vector>

namespace platform {
class Archive;
}

// One of the five dice of the loading screen; its alpha shows how far its band of the load has come.
class TStartGameProgressDice : public TSprite {
public:
    explicit TStartGameProgressDice(TSpriteEngine* engine) : TSprite(engine) {}
};

// The percentage and the caption the last loading frame showed.
extern int LoadingProgressPercent;
extern std::string LoadingProgressCaption;
// The caption of the loaders that advance the loading screen ("text_Loading" or "text_FirstStart").
extern std::string LoadingCaption;
// The episode flags: set once a location's (or story part's) archives are loaded, never cleared in a run.
extern bool LocationDataLoaded[18];
extern bool StoryPartDataLoaded[8];
extern SpriteRef<TStartGameProgressDice> ProgressDice[5];

// The start-up steps, in the order LoadAndStartGame runs them.
void ResetEpisodeDataFlags();
void LoadLoadingScreenImages();
void CreateLoadingScreen();
// The flags cleared, the loading screen's images loaded, the screen built, one frame at 0 per cent.
void BuildLoadingScreen();
// Chooses LoadingCaption from the options (the sound cache built or still to be built).
void ChooseLoadingCaption();
// When the option PreCache is set or the game was never precached: the data folder's caches are deleted
// (before anything is built into them this start) and SndCache is cleared.
void WipeCachesWhenPrecaching();
void OpenArchivesAndCount();
void PrecacheOrLoadArchives();

// One loading frame: events, one idle pass, the die of the band, the loading engine moved, a frame shown.
void ShowLoadingProgress(int percent, const std::string& caption);
void DrawLoadingPercent(int percent);
// Loads the episode of a location once, behind the loading screen (scene 18), then sets the scene.
void LoadEpisodeData(int location, int sceneAfterwards);

// The die (1..5) whose band holds the percentage, and the alpha it gets; die 0 above 100.
int ProgressDieOfPercent(int percent);
int ProgressDieAlpha(int percent);
// The archives of an episode (1..6), in loading order: its level archive, then its story parts.
struct TEpisodeArchives {
    int LevelArchive = 0;        // 1..6: `Levels_data_n`
    std::vector<int> StoryParts; // 0..7: `StoryLine_data_n`
};
TEpisodeArchives EpisodeArchives(int episode);
platform::Archive* LevelArchive(int episode);
platform::Archive* StoryLineArchive(int part);

// Set while the frame timer runs an update step; a loading frame inside one runs no nested step.
extern int UpdateStepDepth;
struct TUpdateStepScope {
    TUpdateStepScope() { ++UpdateStepDepth; }
    ~TUpdateStepScope() { --UpdateStepDepth; }
    TUpdateStepScope(const TUpdateStepScope&) = delete;
    TUpdateStepScope& operator=(const TUpdateStepScope&) = delete;
};
