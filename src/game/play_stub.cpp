// play_stub.cpp: placeholder so the game links before the play code lands. DELETE when implementing.
#include "game/screens.h"
#include "game/snake_rules.h"
#include "model/model.h"

PlayState Play;
void StartNewGame() {}
void PlaceApple(int) {}
int GameRandom() { return 0; }
void RunPlayScreen() {}
