// The game's music: the whole funk module, composed and synthesised by code.
#pragma once

#include <cstdint>
#include <vector>

#include "xm_writer.h"

namespace norvex::xm {

// The song as records, before it is written out.
Module ComposeNorvexSong();

// The complete "funkyshit.xm" file, identical on every call.
std::vector<std::uint8_t> ComposeNorvexModule();

}  // namespace norvex::xm
