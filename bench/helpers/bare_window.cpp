// The yardsticks of the windowed start-up benchmark: a bare SDL2 + OpenGL ES
// 3.0 window with the game's attributes (the same hints, context attributes,
// window flags and size, swap interval), one frame presented. It prints the
// moment that frame was handed to the window as the game's probe does
// ("first_frame_ns N", CLOCK_MONOTONIC) and ends at once. It links SDL2 and
// GLESv2 only.
//
//   startup_bare_window                  the frame is only cleared
//   startup_bare_window --textured WxH   the frame is what any textured first
//       frame costs the GL driver: the game's sprite program compiled, a WxH
//       texture (the atlas's size) uploaded with its mip chain as the game
//       uploads its atlas, and one alpha-blended quad drawn with them
#include <GLES3/gl3.h>
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdl/gl_shaders.h"

namespace {

// A w x h RGBA picture that is not flat.
std::vector<uint8_t> MakePixels(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + (i >> 12));
  return pixels;
}

// Compiles the sprite program, uploads the w x h `pixels` with every mip
// level (each level takes its size's worth from the start of the base
// level) and draws one quad over the picture; false when the program
// cannot be built.
bool DrawTexturedQuad(const std::vector<uint8_t>& pixels, int w, int h) {
  std::string why;
  const GLuint program =
      engine::sdl::BuildProgram(engine::sdl::kSpriteVertexShader, engine::sdl::kSpriteFragmentShader, &why);
  if (program == 0) {
    std::fprintf(stderr, "bare_window: %s\n", why.c_str());
    return false;
  }

  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  int levels = 0;
  for (int lw = w, lh = h;; lw = lw > 1 ? lw / 2 : 1, lh = lh > 1 ? lh / 2 : 1) {
    glTexImage2D(GL_TEXTURE_2D, levels++, GL_RGBA8, lw, lh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (lw == 1 && lh == 1) break;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);

  const float quad[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};  // x y z u v
  const uint16_t corners[] = {0, 1, 2, 0, 2, 3};
  GLuint vao = 0, buffers[2] = {0, 0};
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glVertexAttrib4f(2, 1, 1, 1, 1);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  glUseProgram(program);
  glUniformMatrix4fv(glGetUniformLocation(program, "u_projection"), 1, GL_FALSE, identity);
  glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
  glUniform1f(glGetUniformLocation(program, "u_bias"), 0.0f);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int tex_w = 0, tex_h = 0;
  if (argc == 3 && std::strcmp(argv[1], "--textured") == 0) {
    if (std::sscanf(argv[2], "%dx%d", &tex_w, &tex_h) != 2 || tex_w <= 0 || tex_h <= 0 || tex_w > 16384 ||
        tex_h > 16384) {
      std::fprintf(stderr, "bare_window: --textured takes WxH, each 1 to 16384\n");
      return 2;
    }
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: startup_bare_window [--textured WxH]\n");
    return 2;
  }
  // The pixels are made on a worker thread while SDL and GL start, as the
  // game decodes its atlas.
  std::vector<uint8_t> pixels;
  std::thread maker;
  if (tex_w > 0) maker = std::thread([&] { pixels = MakePixels(tex_w, tex_h); });
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_window: SDL could not start: %s\n", SDL_GetError());
    std::_Exit(1);  // the pixel maker may still run
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("DIDOVI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    std::fprintf(stderr, "bare_window: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
    std::_Exit(1);  // the pixel maker may still run
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(1);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  glViewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (maker.joinable()) maker.join();
  if (tex_w > 0 && !DrawTexturedQuad(pixels, tex_w, tex_h)) {
    std::_Exit(1);
  }
  SDL_GL_SwapWindow(window);
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::printf("first_frame_ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stdout);
  std::_Exit(0);
}
