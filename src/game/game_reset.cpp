// game_reset.cpp: the one list of module records that a fresh run of the game starts from.
#include "game/game_reset.h"

#include "app/platform.h"
#include "game/flow.h"
#include "game/highscore_screen.h"
#include "game/loading_prefetch.h"
#include "game/main_menu.h"
#include "game/play_scene.h"
#include "game/snake_rules.h"
#include "image/texture_table.h"
#include "model/camera_pose.h"
#include "model/model.h"
#include "overlay/overlay_quad.h"
#include "overlay/text_printer.h"

void ResetAllState()
{
    ResetShellState();

    // A prefetch left running would hand its pictures to the next loading.
    FinishLoadingPrefetch();
    PrefetchOptions = LoadingPrefetchOptions{};

    // The mask queue points into models: emptied before the slots release them.
    ResetModelLoading();
    ResetFlowState();
    ResetPlayState();
    ResetPlayScene();
    CameraPose = CameraPoseState{};
    Menu = MenuState{};
    Highscore = HighscoreState{};

    Printer = TextPrinter{};
    BackgroundQuads = {};
    ResetTextureState();
}
