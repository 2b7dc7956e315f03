// web_window.cpp: the game's window in the browser: a WebGL 1 context on the page's
// canvas, drawn by the shader renderer; notes go to the console.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <string>

#include "app/platform.h"
#include "app/shell_core.h"
#include "app/web/web_port.h"
#include "render/render.h"

namespace {

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE Context = 0;
bool Ready = false;

// The page says so in place of the canvas; the loop ends after this frame.
bool NoWebGL(const std::string& reason)
{
    EM_ASM(if (Module.noWebGL) Module.noWebGL(););
    return FailToOpenWindow(reason);
}

}  // namespace

bool CreateGameWindow(const char*, int, int)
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
    if (Context <= 0 || emscripten_webgl_make_context_current(Context) != EMSCRIPTEN_RESULT_SUCCESS)
        return NoWebGL("this browser offers no WebGL 1 context");
    emscripten_webgl_enable_extension(Context, "OES_element_index_uint");
    if (!render::UseGles2(nullptr))
        return NoWebGL(std::string("the WebGL renderer cannot start: ") + render::Gles2Failure());
    InitGLState();
    Ready = true;
    return true;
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
