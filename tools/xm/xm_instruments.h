// The band: each function synthesises one instrument of the groove, samples and envelopes.
#pragma once

#include "xm_writer.h"

namespace norvex::xm {

// Drums play at their natural pitch on C-4; the toms and congas are tuned so that pattern
// notes pick their pitch.
Instrument Kick();
Instrument Snare();
Instrument ClosedHat();
Instrument OpenHat();
Instrument Clap();
Instrument Tom();
Instrument Conga();
Instrument Shaker();
Instrument Crash();

// Pitched instruments sound the pattern note at its equal-tempered pitch. Their natural
// decay is part of the sample; the volume envelope only holds the note and releases it
// quickly on a key-off.
Instrument SlapBass();
Instrument PopBass();
Instrument ElectricPiano();
Instrument Organ();
Instrument Lead();
Instrument Clav();
Instrument Brass();

}  // namespace norvex::xm
