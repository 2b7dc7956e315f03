// gl_state.cpp: the fixed OpenGL state that every screen starts from.
#include "app/platform.h"

#include <GL/gl.h>
#include <GL/glu.h>

void InitGLState()
{
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glClearStencil(0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Aspect 1.0, not 4:3: the picture is stretched over the screen on purpose. The
    // near plane is the single-precision 0.1 widened to double.
    gluPerspective(45.0, 1.0, static_cast<double>(0.1f), 5000.0);
    glScissor(0, 0, 640, 480);
    glEnable(GL_SCISSOR_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}
