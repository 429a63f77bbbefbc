// The shared state and its initial values.
#include "app/AppState.h"

int music = 1;
int music_radio = 0;
int level_select = 1;

void resetAppState() {
    music = 1;
    music_radio = 0;
    level_select = 1;
}
