// textures.h: the procedural pictures of the arena, the snake and the apple.
//
// Row 0 of every picture is v = 0 of the texture; the models' uvs follow that.
#pragma once

#include "raster.h"

Raster MakeFloorTexture();      // 512 x 512 oak planks running along v, tiling
Raster MakeWallTexture();       // 256 x 512 wallpaper over wainscoting, tiling along u
Raster MakeWindowTexture();     // 256 x 256 four panes of sky and garden in a white frame
Raster MakeLampshadeTexture();  // 128 x 128 a lit fabric shade (added on)
Raster MakeRugTexture();        // 512 x 256 a patterned rug
Raster MakeMarbleTexture();     // 256 x 256 white marble, tiling
Raster MakeChromeTexture();     // 256 x 256 a sphere map of the room
Raster MakeVaseTexture(int style);  // 256 x 256 glazed ceramic, styles 0..2
Raster MakePaintingTexture(int style);  // 256 x 256 a framed picture, styles 0..1
Raster MakeSnakeSkinTexture();  // 256 x 256 body scales: u around (belly at 0 and 1), v along
Raster MakeSnakeHeadTexture();  // 256 x 256 atlas: scales, eye, mouth, tongue (see snake.h)
Raster MakeAppleTexture();      // 256 x 256 atlas: skin, stem, leaf (see apple.h)
Raster MakeMaskTexture();       // 256 x 256 the mask picture
