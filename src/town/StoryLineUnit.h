#pragma once
// The story line.

class TSprite;

void UpdateStoryLine();
void DrawStoryLine();

void StoryLineScene(int kind);
void StoryLineCursorOver(TSprite* sprite);

// The story line's state; Episode is the story part 0..7 to show.
struct TStoryLineState {
    int Episode = 0;
    int Picture = 0;
    bool CrossFade = false;
    int LastPicture = 0;
    int State = 0;
    double Timer = 0.0;
    double Alpha = 0.0;
};
extern TStoryLineState StoryLineState;
