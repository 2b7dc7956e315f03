// replay_trace.h: the game's state after a frame as one JSON line.
#pragma once

#include <string>

// {"frame":N,"phase":..,"screen":..,"score":..,"length":..,"x":..,"z":..,"heading":..,
//  "pose":..,"blend":..,"growth":..,"trail":..,"apples":[[x,z],[x,z],[x,z]]}, floats with
// 9 significant digits, without a line end.
std::string ReplayStateJson(long long frame);
