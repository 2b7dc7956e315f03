// gl_state.cpp: the fixed drawing state that every screen starts from.
#include "app/platform.h"

#include "render/render.h"

void InitGLState()
{
    render::NiceHints();
    render::ClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    render::ClearDepthStencil(1.0, 0);
    render::Enable(render::Cap::CullFace);
    render::CullBackFaces();
    render::Viewport(0, 0, 640, 480);
    // Aspect 1.0, not 4:3: the picture is stretched over the screen on purpose. The
    // near plane is the single-precision 0.1 widened to double.
    render::Perspective(45.0, 1.0, static_cast<double>(0.1f), 5000.0);
    render::Scissor(0, 0, 640, 480);
    render::Enable(render::Cap::ScissorTest);
    render::LoadIdentity();
}
