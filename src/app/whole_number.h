// whole_number.h: the plain whole numbers a player types on the command line or in the
// settings file.
#pragma once

#include <string>

// True, with `number` set, when `text` is plain digits (no sign, no fraction, no '%', at
// most five of them) for a value from `low` to `high`; `number` is untouched otherwise.
bool ReadWholeNumber(const std::string& text, int low, int high, int& number);
