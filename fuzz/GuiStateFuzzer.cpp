// A saved GUI state read into the HUD, as a saved game restores it: the
// control lists and slots, the cursors, the flags, the drawing state, the
// cursor manager and the mouse position. The HUD then runs, is saved, runs
// again once the stream (which held what it created) is gone, and is saved
// again; the saved bytes must read into a new HUD without an error.
//
// Controls and forms of the GUI toolkit are not registered yet; the lists
// and slots name the plain control and form of FuzzClasses.h.
#include "FuzzSupport.h"

#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "FakeInputSource.h"
#include "FuzzClasses.h"
#include "GUI_Cursor.h"
#include "GUI_CursorManager.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"
#include "Input_Mouse.h"
#include "PAL_GLContext.h"
#include "PAL_Window.h"
#include "Renderer_IRenderer.h"
#include "Renderer_TextureOGL.h"

#include <cstdlib>
#include <memory>

namespace
{
const Core::ClassRegistration* const kGuiClasses[] = {&GUI::Cursor::s_ClassRegistration,
                                                      &GUI::CursorManager::s_ClassRegistration};

using Fuzz::Check;

// A renderer on a hidden 800 by 600 window, for the whole process: the HUD
// loads its images as textures. It needs a display, as the tests do
// (xvfb-run).
struct Screen
{
    Screen()
    {
        Check(std::getenv("DISPLAY") != nullptr, "no display (run under xvfb-run)");
        PAL::SetGLAttributes(PAL::MakeGLAttributes(32, 24, 8, 0));
        window.reset(new PAL::Window(800, 600));
        Renderer::DisplayMode mode(800, 600);
        mode.window = window.get();
        mode.fullScreen = false;
        mode.verticalSync = false;
        renderer = Renderer::CreateRenderer(mode);
        Check(renderer.Get() != nullptr, "no renderer");
        // Textures are shared by path while one is held: every HUD finds its
        // two images made instead of making them again.
        images[0] = Renderer::CreateTexture(GUI::GetSkinFilePath(Core::String("White.png")), true);
        images[1] = Renderer::CreateTexture(GUI::GetCursorPath(Core::String("Arrow.png")), true);
    }
    std::unique_ptr<PAL::Window> window;
    Core::SmartPointer<Renderer::IRenderer> renderer;
    Core::SmartPointer<Renderer::ITexture> images[2];
};

// A local mouse over an injected source with an 800 by 600 client area,
// for the whole process.
struct Pointer
{
    Pointer() : input(new InputTest::ScopedFakeSource)
    {
        mouse = Input::CreateMouse();
        mouse->SetWindow(input->source.window);
    }
    std::unique_ptr<InputTest::ScopedFakeSource> input;
    Core::SmartPointer<Input::Mouse> mouse;
};

Pointer& GetPointer()
{
    static Pointer pointer;
    return pointer;
}

// The pointer in the middle of the client area, shown, no button held; the
// depth counter at 0.
void PutBackPointer()
{
    static Screen screen;
    Pointer& pointer = GetPointer();
    InputTest::FakeInputSource& source = pointer.input->source;
    source.ReleaseAll();
    source.cursorX = source.left + 400;
    source.cursorY = source.top + 300;
    source.cursorVisible = true;
    pointer.mouse->Update();
    pointer.mouse->Update();
    GUI::DepthCounter = 0.0f;
}
const Fuzz::ResetOnBegin kReset(&PutBackPointer);

std::unique_ptr<Core::MemoryFile> Saved(GUI::HUD& hud)
{
    std::unique_ptr<Core::MemoryFile> file(new Core::MemoryFile);
    hud.Save(*file);
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    (void)kGuiClasses;
    std::unique_ptr<GUI::HUD> hud(new GUI::HUD);
    {
        Core::MemoryFile reader(data, uint32_t(size));
        hud->Load(reader);
        Check(GUI::CursorManager::GetInstance() == hud->GetCursorManager().Get(),
              "the HUD's cursor manager is not the published one");
        hud->Update(1.0f / 60.0f);
        hud->Render();
        Saved(*hud);
    }
    // What only the stream held is gone, and left the HUD as it went.
    hud->Update(1.0f / 60.0f);
    hud->Update(1.0f / 60.0f);
    const std::unique_ptr<Core::MemoryFile> saved = Saved(*hud);
    hud->Clear();
    hud.reset();

    GUI::HUD again;
    Core::MemoryFile reader(saved->GetData(), saved->GetSize());
    again.Load(reader);
    Check(!reader.HasError(), "a saved GUI state does not read back");
    again.Update(1.0f / 60.0f);
    return 0;
}
