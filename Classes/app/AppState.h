// The state the screens and rooms share within one run: the sound switch, the food room's
// paused player and the room selection page, and the theme every screen returns to. Nothing is
// stored between runs; each starts from the initial values.
#pragma once

extern int music;          // 1 sound on, 0 off
extern int music_radio;    // 1 once the food room's player was paused
extern int level_select;   // room selection page, 1..6

// The background theme every screen returns to.
inline constexpr const char* kThemeMusic = "background ponny care.ogg";

// Back to the initial values, for a new run in the same process (tests).
void resetAppState();
