/*
 * Builds one window and renderer for the whole process. OpenScreen holds them in a function-local
 * static, built on the first call and kept until exit.
 */
#include "FuzzScreen.h"

#include "FuzzSupport.h"

#include "Core_SmartPointer.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"
#include "Renderer_IRenderer.h"

#include <cstdlib>
#include <memory>

namespace
{
struct Screen
{
    Screen()
    {
        // Checked first, so a missing DISPLAY aborts with a message before any window is made.
        Fuzz::Check(std::getenv("DISPLAY") != nullptr, "no display (run under xvfb-run)");
        PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
        window.reset(new PAL::Window(800, 600));
        Renderer::DisplayMode mode(800, 600);
        mode.window = window.get();
        mode.fullScreen = false;
        mode.verticalSync = false;
        renderer = Renderer::CreateRenderer(mode);
        Fuzz::Check(renderer.Get() != nullptr, "no renderer");
    }
    std::unique_ptr<PAL::Window> window;
    Core::SmartPointer<Renderer::IRenderer> renderer;
};
} // namespace

void Fuzz::OpenScreen()
{
    // Built once; later calls return at once.
    static Screen screen;
}
