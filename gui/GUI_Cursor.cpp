#include "GUI_Cursor.h"

#include "Core_File.h"
#include "Core_Memory.h"
#include "GUI_Graphics.h"
#include "GUI_TRectangle.h"
#include "Renderer_TextureOGL.h"

#include <limits>

namespace GUI
{
LUMORA_IMPLEMENT_CLASS(GUI::Cursor, "GUI::Cursor")

namespace
{
const float CursorSize = 32.0f;
} // namespace

Cursor::Cursor() : renderContext(LUMORA_NEW Engine::TextRenderContext)
{
}

Cursor::Cursor(const Core::BasicString& imagePath) : fileName(imagePath)
{
    LoadImage();
}

Cursor::~Cursor()
{
}

void Cursor::LoadImage()
{
    // A cursor without a file name has nothing to load (the class registry's
    // cursor before its Load).
    if (fileName.empty())
        texture.Reset();
    else
        texture = Renderer::CreateTexture(fileName, true);
    renderContext = LUMORA_NEW Engine::TextRenderContext;
}

void Cursor::Draw(const Math::Vector2D& mousePosition, float)
{
    Graphics* graphics = CurrentGraphics;
    if (graphics == nullptr)
        return;
    graphics->Reset();
    // In front of every other screen object: the queue draws by ascending
    // depth.
    graphics->SetDepth(std::numeric_limits<float>::max());
    const TRectangle quad(mousePosition.x - hotSpot.x, mousePosition.y - hotSpot.y, CursorSize, CursorSize);
    graphics->DrawImage(*renderContext, quad, texture);
    graphics->Submit(renderContext);
}

void Cursor::Save(Core::File* file)
{
    *file << hotSpot;
    Core::WriteString(*file, fileName);
}

void Cursor::Load(Core::File* file)
{
    Math::Vector2D loadedHotSpot;
    Core::String loadedFileName;
    *file >> loadedHotSpot;
    Core::ReadString(*file, loadedFileName);
    if (!file->HasError())
    {
        hotSpot = loadedHotSpot;
        fileName = loadedFileName;
    }
    LoadImage();
}
} // namespace GUI
