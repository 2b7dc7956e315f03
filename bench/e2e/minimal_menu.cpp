// minimal_menu.cpp: a fairer baseline for the game's start-up and memory: no game code,
// but the same window as the game's default (desktop full screen, the 640x480 picture in
// a framebuffer scaled into the letterbox, vsync asked for) and the same first menu
// picture drawn with plain GL calls from the same five textures (the four quarters of the
// menu picture and the font, decoded with libjpeg). The GL driver thus builds the same
// kinds of shaders as for the game's menu, so its cost no longer lands on the game alone.
//
// Writes NORVEX_READY_FILE (its pid) once the picture is presented; with --stay it keeps
// presenting it 20 times a second until it is told to quit.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_opengl.h>
#include <GL/glu.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pid goes into a ".partial" sibling that is renamed after closing, so a process polling for
// the path finds either nothing or a complete file. Without the variable nothing is written.
void WriteReadyFile()
{
    const char* path = std::getenv("NORVEX_READY_FILE");
    if (!path)
        return;
    const std::string partial = std::string(path) + ".partial";
    if (std::FILE* file = std::fopen(partial.c_str(), "w")) {
        std::fprintf(file, "%ld\n", static_cast<long>(getpid()));
        std::fclose(file);
        std::rename(partial.c_str(), path);
    }
}

// A JPEG file as a linear-filtered RGB texture; 0 when it cannot be read.
GLuint LoadJpegTexture(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_decompress, which already reports its
    // own failures through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // This belongs between the header read, which fills in default settings, and the start of
    // decompression, which applies them. The row size below counts on three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t row = static_cast<std::size_t>(info.output_width) * 3;
    std::vector<unsigned char> pixels(row * info.output_height);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the same counter ends the loop and
        // gives the offset at which the next row is stored.
        JSAMPROW rows[1] = {pixels.data() + row * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    const GLsizei width = static_cast<GLsizei>(info.output_width), height = static_cast<GLsizei>(info.output_height);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The rows are packed without padding. Under GL's default alignment of 4, a 250-pixel row of
    // 750 bytes would be read as 752 and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return texture;
}

// An id of 0 means that no framebuffer could be made, and drawing then goes straight to the
// window. The two functions are kept because every presented picture needs them.
struct Framebuffer {
    PFNGLBINDFRAMEBUFFERPROC bind = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blit = nullptr;
    GLuint id = 0;
};

Framebuffer MakeFramebuffer()
{
    Framebuffer fb;
    // These entry points are looked up at run time, so the GL context must already be current.
    const auto gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(SDL_GL_GetProcAddress("glGenFramebuffers"));
    const auto genRb = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(SDL_GL_GetProcAddress("glGenRenderbuffers"));
    const auto bindRb = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glBindRenderbuffer"));
    const auto storage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(SDL_GL_GetProcAddress("glRenderbufferStorage"));
    const auto attach =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(SDL_GL_GetProcAddress("glFramebufferRenderbuffer"));
    fb.bind = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    fb.blit = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(SDL_GL_GetProcAddress("glBlitFramebuffer"));
    // It is all or nothing: one missing function returns the empty value with id 0, before any GL
    // object is created.
    if (!gen || !genRb || !bindRb || !storage || !attach || !fb.bind || !fb.blit)
        return Framebuffer{};
    GLuint buffers[2];
    gen(1, &fb.id);
    genRb(2, buffers);
    bindRb(GL_RENDERBUFFER, buffers[0]);
    storage(GL_RENDERBUFFER, GL_RGBA8, 640, 480);
    bindRb(GL_RENDERBUFFER, buffers[1]);
    storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 640, 480);
    // Attaching acts on the framebuffer bound at that moment, so the bind has to come first.
    fb.bind(GL_FRAMEBUFFER, fb.id);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    return fb;
}

// Emits one textured rectangle counter-clockwise and must be called between glBegin(GL_QUADS) and
// glEnd. The lower edge gets v1 and the upper edge v0, because the image's top row was uploaded
// first and lies at v = 0 while y grows upwards.
void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    glTexCoord2f(u0, v1);
    glVertex2f(x0, y0);
    glTexCoord2f(u1, v1);
    glVertex2f(x1, y0);
    glTexCoord2f(u1, v0);
    glVertex2f(x1, y1);
    glTexCoord2f(u0, v0);
    glVertex2f(x0, y1);
}

// The menu: the four quarters at half brightness, then three words additively in the
// font's cells (letters a..z in rows of eight, as the font image lays them out).
void DrawMenu(const GLuint quarters[4], GLuint font)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // With the 45 degree view, half the visible height at this distance is 1.2 * tan(22.5°), about
    // 0.497, so quads reaching from -0.5 to 0.5 just fill the picture.
    glTranslatef(0.0f, 0.0f, -1.2f);
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    // Top left, top right, bottom left, bottom right: the order in which the quarter textures are
    // loaded.
    const float corners[4][4] = {{-0.5f, 0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.5f, 0.5f},
                                 {-0.5f, -0.5f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.5f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        glBindTexture(GL_TEXTURE_2D, quarters[i]);
        // A texture cannot be bound between glBegin and glEnd, so each quarter needs its own pair,
        // while a word's letters share one.
        glBegin(GL_QUADS);
        Quad(corners[i][0], corners[i][1], corners[i][2], corners[i][3], 0.0f, 0.0f, 1.0f, 1.0f);
        glEnd();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, font);
    const char* words[3] = {"start game", "highscore", "quit"};
    // Letters are 0.08 wide but advance by only 0.7 of that, 0.056, so neighbouring cells overlap;
    // additive blending keeps a cell's black parts from covering the letter beside it.
    const float w = 4.0f * 0.02f;
    for (int line = 0; line < 3; ++line) {
        glColor4f(1.0f, line == 0 ? 1.0f : 1.0f, line == 0 ? 0.0f : 1.0f, 1.0f);
        glBegin(GL_QUADS);
        for (int i = 0; words[line][i]; ++i) {
            const int c = words[line][i] - 'a';
            // The space in "start game" draws nothing, but i still advances and leaves the gap.
            if (c < 0 || c >= 26)
                continue;
            // For 's', c is 18: column 2 and row 2, giving u0 = 0.27 and v0 = 0.24. The small
            // constants shift the cell within the font image.
            const float u0 = 0.02f + 0.125f * static_cast<float>(c % 8);
            const float v0 = -0.01f + 0.125f * static_cast<float>(c / 8);
            const float x = -0.35f + static_cast<float>(i) * 0.7f * w, y = 0.3f - 0.12f * static_cast<float>(line);
            Quad(x, y, x + w, y + w, u0, v0, u0 + 0.125f, v0 + 0.125f);
        }
        glEnd();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;
    // SDL_MAIN_HANDLED leaves out SDL's own main wrapper, so SDL has to be told before SDL_Init
    // that start-up is done.
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "minimal menu: %s\n", SDL_GetError());
        return 1;
    }
    // Starting from 640x480 leaves a usable window size if the display query fails.
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &bounds);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_Window* window = nullptr;
    // The GL attributes take effect when a window is created, so the second depth needs a new
    // attempt, made only if the first gave no window.
    for (int depth : {32, 24}) {
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        window = SDL_CreateWindow("norvex", bounds.x, bounds.y, bounds.w, bounds.h,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS |
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window)
            break;
    }
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "minimal menu: %s\n", SDL_GetError());
        return 1;
    }
    // The window is still hidden here, so it is first shown after full screen has been requested.
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_GL_SetSwapInterval(1);
    SDL_ShowWindow(window);
    SDL_ShowCursor(SDL_DISABLE);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect of 1.0 is deliberate for a 4:3 viewport: the square from -0.5 to 0.5 is stretched
    // over the whole picture.
    gluPerspective(45.0, 1.0, 0.1, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, 640, 480);
    const Framebuffer fb = MakeFramebuffer();
    GLuint quarters[4];
    // The paths are relative, so the program must be started in the game directory.
    for (int i = 0; i < 4; ++i)
        quarters[i] = LoadJpegTexture(("Data/Textures/vii" + std::to_string(i + 1) + ".jpg").c_str());
    const GLuint font = LoadJpegTexture("Data/Textures/font.jpg");

    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    // The largest 4:3 picture that fits: 1920x1080 gives 1440x1080 with x = 240, and 1280x1024
    // gives 1280x960 with y = 32.
    const int pictureHeight = width * 3 >= height * 4 ? height : width * 3 / 4;
    const int pictureWidth = pictureHeight * 4 / 3;
    const auto present = [&] {
        if (fb.id) {
            fb.bind(GL_FRAMEBUFFER, fb.id);
            DrawMenu(quarters, font);
            // Binding GL_FRAMEBUFFER set both targets; the blit needs them apart, reading from the
            // picture and writing to the window.
            fb.bind(GL_READ_FRAMEBUFFER, fb.id);
            fb.bind(GL_DRAW_FRAMEBUFFER, 0);
            // Clears the whole window, since the blit leaves the bars beside the picture
            // untouched.
            glClear(GL_COLOR_BUFFER_BIT);
            const int x = (width - pictureWidth) / 2, y = (height - pictureHeight) / 2;
            fb.blit(0, 0, 640, 480, x, y, x + pictureWidth, y + pictureHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        } else {
            DrawMenu(quarters, font);
        }
        glFlush();
        SDL_GL_SwapWindow(window);
    };
    present();
    // Must follow the first present, because the file's appearance is what marks the picture as
    // shown.
    WriteReadyFile();

    for (bool running = stay; running;) {
        SDL_Event event;
        // The && keeps running false once a quit was seen, even if other events follow it in the
        // queue.
        while (SDL_PollEvent(&event))
            running = running && event.type != SDL_QUIT;
        if (running) {
            present();
            SDL_Delay(50);
        }
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
