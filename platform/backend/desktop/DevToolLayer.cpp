/*
 * Hosts one DevTool in a Dear ImGui context and decides which window events stay with it. Consume
 * is called for events as they are polled and Draw once the game's picture is in the window; while
 * the tool is hidden, only F1 has an effect.
 */
#include "platform/backend/desktop/DevToolLayer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

namespace platform {

DevToolLayer::DevToolLayer(SDL_Window* window, void* glContext, std::unique_ptr<DevTool> tool)
    : _tool(std::move(tool)) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // No imgui.ini: window places are the tool's, not remembered between runs.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init("#version 330 core");
}

DevToolLayer::~DevToolLayer() {
  // The backends go before the context that holds their state, in the reverse order of the
  // constructor.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DevToolLayer::Consume(const SDL_Event& event, const DevToolView& view) {
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1) {
    // Holding F1 toggles once, yet its repeats are still kept from the game.
    if (!event.key.repeat) _shown = !_shown;
    return true;
  }
  if (!_shown) return false;
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Tested before the right button, so a right click on a tool window is not a pick.
      if (io.WantCaptureMouse) return true;
      if (event.button.button == SDL_BUTTON_RIGHT) {
        _tool->Pick(view.ToScreen(
            Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y))));
        return true;
      }
      return false;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void DevToolLayer::Draw(const DevToolView& view) {
  if (!_shown) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  _tool->Build(view);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform
