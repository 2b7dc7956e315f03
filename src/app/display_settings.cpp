// display_settings.cpp: the display settings the backend runs with.
#include "app/display_settings.h"

DisplaySettings Display;
