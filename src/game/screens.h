// screens.h: the three screens the frame driver dispatches to, once per running frame.
#pragma once

void RunPlayScreen();
void RunHighscoreScreen();
void RunMainMenu();
