// atlas.h: where the parts of the snake and apple pictures sit, shared by the painter
// and the models that map them.
#pragma once

#include "mesh.h"

namespace atlas {

// Snake head picture: scales over u 0..1 (around the head, belly at 0 and 1, the top of
// the head at 0.5) and v 0..kHeadScalesV (from the back of the head to the snout).
constexpr float kHeadScalesV = 0.625f;
constexpr Vec2 kEyeCentre{48.0f / 256, 208.0f / 256};
constexpr float kEyeRadius = 44.0f / 256;
constexpr Vec2 kMouthCentre{192.0f / 256, 184.0f / 256};
constexpr Vec2 kTongueCentre{192.0f / 256, 232.0f / 256};

// Apple picture: skin over u 0..1 around and v 0 (top) .. kAppleSkinV (bottom); the stem
// and the leaf below it.
constexpr float kAppleSkinV = 0.75f;
constexpr Vec2 kStemCentre{64.0f / 256, 224.0f / 256};
// The leaf: its base at kLeafBase, its tip at kLeafTip, half width kLeafHalfWidth.
constexpr Vec2 kLeafBase{136.0f / 256, 224.0f / 256};
constexpr Vec2 kLeafTip{248.0f / 256, 224.0f / 256};
constexpr float kLeafHalfWidth = 26.0f / 256;

}  // namespace atlas
