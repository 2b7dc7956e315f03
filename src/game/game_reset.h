// game_reset.h: every module's record back to its state at program start, in one call.
#pragma once

// Puts back as they are when the program starts: the shell's record (ResetShellState:
// keys, frame pace, loop flag, focus, the request to quit), the frame driver and the model slots, the rules, the play scene, the
// camera, the main menu, the highscore screen, the text printer and the background
// quads, the texture table and name registry, model loading's mask queue and the
// loading prefetch. The game itself loads once and never calls this; tests, tools and
// benchmarks call it before every run of the game they drive, so that a record added
// here is reset for all of them. An open window stays open; the backend's own record
// (a scripted clock, say) is the backend's to reset.
void ResetAllState();
