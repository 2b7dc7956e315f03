// menu_stub.cpp: placeholder so the game links before the menu code lands. DELETE when implementing.
#include "game/screens.h"

void RunHighscoreScreen() {}
void RunMainMenu() {}
