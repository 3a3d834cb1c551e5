// A saved GUI state read into the HUD, as a saved game restores it: the
// control lists and slots, the cursors, the flags, the drawing state, the
// cursor manager and the mouse position. The HUD then runs, is saved, runs
// again once the stream (which held what it created) is gone, and is saved
// again; the saved bytes must read into a new HUD without an error.
//
// The lists and slots name the toolkit's own registered classes (controls,
// forms, buttons, radio buttons, images), which linking the HUD keeps.
#include "FuzzScreen.h"
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_SmartPointer.h"
#include "FakeInputSource.h"
#include "GUI_CursorManager.h"
#include "GUI_HUD.h"
#include "GUI_ResourceFolders.h"
#include "Input_Mouse.h"
#include "PAL_FileSystem.h"
#include "Renderer_TextureOGL.h"

#include <cstring>
#include <memory>

namespace
{
using Fuzz::Check;

// The HUD's two images, made once on the screen and held for the whole
// process: textures are shared by path while one is held, so every HUD finds
// them made instead of making them again. The seeds name them under the
// program folder "." (see the seed writer), so both names are held.
struct Images
{
    Images()
    {
        Fuzz::OpenScreen();
        const Core::String paths[2] = {GUI::GetSkinFilePath(Core::String("White.png")),
                                       GUI::GetCursorPath(Core::String("Arrow.png"))};
        const std::size_t folder = std::strlen(PAL::GetExecutableDirectory());
        for (int i = 0; i < 2; ++i)
        {
            images[i] = Renderer::CreateTexture(paths[i], true);
            Core::String portable(".");
            portable += paths[i].c_str() + folder;
            images[2 + i] = Renderer::CreateTexture(portable, true);
        }
    }
    Core::SmartPointer<Renderer::ITexture> images[4];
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
    static Images images;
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
