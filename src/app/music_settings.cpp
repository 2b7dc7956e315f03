// music_settings.cpp: the music settings the backend runs with.
#include "app/music_settings.h"

MusicSettings MusicChoice;
