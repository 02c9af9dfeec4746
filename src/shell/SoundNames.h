/*
 * Holds the sound names as compile-time tables, plus a function that builds the ambience names
 * from a location index. The strings are lookup keys, so they must agree with the archive records:
 * music names as they stand, effect names after the converter has changed the extension. The
 * tables hold string views on literals, which live as long as the program. The playing functions
 * take a std::string, and a view does not convert to one by itself, so write std::string(name)
 * when passing an entry on. Being inline, the tables are one object shared by all the sources that
 * include them.
 */
#pragma once
// Every sound the game plays: the music tracks (records of "Data/Sound/MusicData.dan", names compared
// with letter case) and the effect items (records of "Data/Sound/SoundData.dan" named with ".ogg" in
// place of ".wav"). The data generator makes one sound for each.
#include <array>
#include <string>
#include <string_view>

// The slash and the extension are part of the key, since TMusicNilObject::IndexOf compares whole
// strings: "tr06_spring.ogg" or "/TR06_spring.ogg" would find no track, and the call would return
// without doing anything. The order here does not matter for playback, because track indexes come
// from SoundSystem's own list. The size is written out: a tenth name without a larger size does
// not compile, while a larger size without a name leaves an empty view at the end.
inline constexpr std::array<std::string_view, 9> MusicTrackNames = {
    "/tr01_mainmenu.ogg", "/tr02_gameplay01.ogg", "/tr03_gameplay02.ogg",
    "/tr04_dynamic.ogg",  "/tr05_minigame.ogg",   "/tr06_spring.ogg",
    "/tr07_winter.ogg",   "/tr08_summer.ogg",     "/tr09_autumn.ogg"};

// The uneven letter case, as in "/Map_OnBuilding.wav" and "/map_Loop.wav", does no harm, because
// effects are found without regard to it; the rest of the spelling must match. A new entry needs a
// record with the same stem, so "/Scroll1.wav" comes from "/Scroll1.ogg", and the size has to grow
// with it. The ambience sounds are not listed here: code that wants the full set must add the 18
// names of AmbientSoundName to these 63, which makes 81.
inline constexpr std::array<std::string_view, 63> SoundFxNames = {"/ButtonOver.wav",
                                                                  "/ButtonClick.wav",
                                                                  "/Scroll1.wav",
                                                                  "/TutorialScroll.wav",
                                                                  "/EnterName.wav",
                                                                  "/Map_OnBuilding.wav",
                                                                  "/map_EpisodeDown.wav",
                                                                  "/map_EpisodeUp.wav",
                                                                  "/map_Loop.wav",
                                                                  "/bs_burnlock.wav",
                                                                  "/BS_ScrollClick.wav",
                                                                  "/storyline_fx_1.wav",
                                                                  "/storyline_fx_2.wav",
                                                                  "/NewAward.wav",
                                                                  "/buildnewhouse.wav",
                                                                  "/ResultScoreUp.wav",
                                                                  "/ResultMedal.wav",
                                                                  "/ResultTime.wav",
                                                                  "/ResultResource.wav",
                                                                  "/DicePick.wav",
                                                                  "/DiceCancel.wav",
                                                                  "/Dice_Match_match.wav",
                                                                  "/Dice_Match_fly.wav",
                                                                  "/Dice_Match_kill.wav",
                                                                  "/GoldDice_Match_Match.wav",
                                                                  "/GoldDice_Match_Fly.wav",
                                                                  "/GoldDice_Match_Kill.wav",
                                                                  "/ShuffleAndCreateDices.wav",
                                                                  "/ShuffleStart.wav",
                                                                  "/Shuffle_Activate.wav",
                                                                  "/Help_Activate.wav",
                                                                  "/Help_Fx.wav",
                                                                  "/Help_SelectDice.wav",
                                                                  "/Hint_OpenScroll.wav",
                                                                  "/TimeIsOver.wav",
                                                                  "/Resource_Pick.wav",
                                                                  "/Resource_Fly.wav",
                                                                  "/Resource_Place.wav",
                                                                  "/Lift_Up.wav",
                                                                  "/Lift_Down.wav",
                                                                  "/Bonus_Pick.wav",
                                                                  "/Bonus_Fly.wav",
                                                                  "/Bonus_Place.wav",
                                                                  "/Bonus_1.wav",
                                                                  "/Bonus_2.wav",
                                                                  "/Bonus_2_Pick.wav",
                                                                  "/Bonus_2_Put.wav",
                                                                  "/Bonus_2_7_Redraw.wav",
                                                                  "/Bonus_3.wav",
                                                                  "/Bonus_3_Pick.wav",
                                                                  "/Bonus_3_Change.wav",
                                                                  "/Bonus_3_Put.wav",
                                                                  "/Bonus_4.wav",
                                                                  "/Bonus_4_Put.wav",
                                                                  "/Bonus_5.wav",
                                                                  "/Bonus_5_8_Kill.wav",
                                                                  "/Bonus_5_8_Fx.wav",
                                                                  "/Bonus_6.wav",
                                                                  "/Bonus_6_Loop.wav",
                                                                  "/Bonus_7.wav",
                                                                  "/Bonus_7_Pick.wav",
                                                                  "/Bonus_7_Put.wav",
                                                                  "/Bonus_8.wav"};

// The looped ambience of location index 0..17 is "/Location_" + (index + 1) + ".wav".
inline constexpr int AmbientLocationCount = 18;
// Indexes count from 0 and the names from 1: index 0 gives "/Location_1.wav" and index 17 gives
// "/Location_18.wav". The number has no leading zero. The range is not checked, so index 18 yields
// "/Location_19.wav", outside the set; if the collection lacks such a name, the effect functions
// log it once and play nothing.
inline std::string AmbientSoundName(int locationIndex) {
    return "/Location_" + std::to_string(locationIndex + 1) + ".wav";
}
