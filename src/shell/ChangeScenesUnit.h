#pragma once
// Scene codes and the fading scene switcher: a screen asks for a change with a switch code, the fader
// darkens, SwitchScene tears the old screen down and builds the new one at full black, the fader
// brightens and the code's after-fade actions run.
#include "engine/AsphyreSprite.h"

#include <functional>
#include <optional>

// The current screen: 1 mahjong level, 2 map, 3 main menu, 4 start-up loading, 5 loading finished,
// 6 building screen, 7 choose profile, 8 enter name, 9 options, 16 story line, 17 bonus gallery,
// 18 episode loading, 19 level result, 20 credits, 21 awards, 22 continue or new game, 23 free-play menu,
// 24 free-play level, 25 free-play result, 96 splash.
extern int CurrentScene;

constexpr double FadeSpeedSlow = 15.0;
constexpr double FadeSpeedMedium = 30.0;
constexpr double FadeSpeedNormal = 55.0;
constexpr double FadeSpeedFast = 70.0;

// The full-screen black fader on the overlay engine.
class TFlashLightFxSprite : public TSprite {
public:
    explicit TFlashLightFxSprite(TSpriteEngine* engine);

    int SwitchCode = -1;
    double Alpha = 0.0;
    int Direction = 1; // +1 darkening, -1 brightening
    double Speed = 50.0;

    void DoMove(double argument) override;
};

extern SpriteRef<TFlashLightFxSprite> SceneFader;

// Makes the fader on the overlay engine (start-up, once the engines exist).
void CreateSceneFader();
// Asks for a change of screen through the fader; a request during a fade restarts it with the new code.
void RequestSceneChange(int switchCode, double fadeSpeed);
// The fader is shown (mouse input, Escape and the level clock stand still).
bool SceneFaderVisible();
void DrawSceneFader();
// The change at full black, by the fader's switch code.
void SwitchScene();
// The actions once the fade back has ended, by the fader's switch code.
void RunAfterFadeActions();

// The player's story fields the switch reads and changes.
struct TSwitchPlayerFields {
    bool GameWasStarted = false;
    bool GameCompleted = false;
    bool GameFullUpgradesCompleted = false;
    int Episode = 1;
    int EpisodesOpened = 1;
    int Location = 0;
    int LevelIndex = 0;
    int LevelTime = 0;
};

// Everything the switch does outside this unit. Each member starts bound to the game's own routine;
// tests bind recorders.
struct TSceneSwitchCalls {
    std::function<void()> CloseMessageBox;
    std::function<void()> SaveProfile;
    std::function<void()> LoadLastProfile;
    std::function<TSwitchPlayerFields()> ReadPlayer;
    std::function<void(const TSwitchPlayerFields&)> WritePlayer;
    std::function<void(int kind)> InGameMenu;
    std::function<void(int kind)> MahjongGameMode;
    std::function<void(bool stopAmbient)> DestroyLevelTheme;
    std::function<void()> CreateLevelTheme; // the current location's theme
    std::function<void(int value)> SetThemeShadowLevel;
    std::function<void(int kind)> MainMenuScene;
    std::function<void(int kind)> MapScene;
    std::function<void(int kind)> BuildingScreenScene;
    // Without an alpha the transition's alpha is left as it is.
    std::function<void(int mode, int step, std::optional<double> alpha)> SetBuildingScreenTransition;
    std::function<void(int number, int x, int y)> CreateTransformScroll;
    std::function<void(int kind, int fromScene)> OptionsScene;
    std::function<void(int alpha)> SetOptionsPanelStartAlpha;
    std::function<void(int kind)> ChooseContinueScene;
    std::function<void(int location, int sceneAfterwards)> LoadEpisodeData;
    std::function<void(int part)> SetStoryLinePart;
    std::function<void(int kind)> StoryLineScene;
    std::function<void(int kind, bool fromStory)> CreditsScene;
    std::function<void(int kind)> AwardsScene;
    std::function<void(int kind)> ShopScene;
    std::function<void()> ResetFreeGameMenuPages;
    std::function<void(int kind, int page)> FreeGameMenuScene;
    std::function<void(int kind)> FreeGameScene;
    std::function<void(int kind)> FreeGameInGameMenu;
    std::function<void()> DestroyFreeGameResult;
    std::function<void()> CloseTutorialDialog;
    std::function<void(int kind)> TriggerTutorial;
    std::function<void()> CloseMainForm;
};

extern TSceneSwitchCalls SceneSwitchCalls;
// The calls bound to the game's own routines.
TSceneSwitchCalls DefaultSceneSwitchCalls();
