// web_window.cpp: the game's window in the browser: a WebGL 1 context on the page's
// canvas, drawn by the shader renderer; notes go to the console.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "app/platform.h"
#include "app/web/web_port.h"
#include "render/render.h"

namespace {

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
bool Ready = false;

void NoWebGL()
{
    EM_ASM(if (Module.noWebGL) Module.noWebGL(););
}

}  // namespace

void CreateGameWindow(const char*, int, int)
{
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    Context = emscripten_webgl_create_context("#canvas", &attributes);
    if (Context <= 0 || emscripten_webgl_make_context_current(Context) != EMSCRIPTEN_RESULT_SUCCESS) {
        NoWebGL();
        return;
    }
    emscripten_webgl_enable_extension(Context, "OES_element_index_uint");
    if (!render::UseGles2(nullptr)) {
        std::printf("norvex: the WebGL renderer cannot start (%s)\n", render::Gles2Failure());
        NoWebGL();
        return;
    }
    InitGLState();
    Ready = true;
}

void DestroyGameWindow()
{
    if (Context > 0)
        emscripten_webgl_destroy_context(Context);
    Context = 0;
    Ready = false;
    render::UseClassic();
}

bool WebWindowReady()
{
    return Ready;
}

void ShowNote(const char* text, const char* caption)
{
    std::printf("norvex note: %s: %s\n", caption ? caption : "", text ? text : "");
}
