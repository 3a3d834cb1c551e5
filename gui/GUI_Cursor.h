#pragma once
// A GUI mouse cursor: an image and its hot spot, the point of the image that
// sits at the mouse position (in pixels from the image's bottom-left
// corner). It is drawn as a 32 by 32 quad in front of everything else, the
// whole image squeezed or stretched to that size.

#include "Core_ClassRegistry.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_TextRenderContext.h"
#include "Math_Vector2D.h"
#include "Renderer_ITexture.h"

namespace GUI
{
class Cursor : public Core::Object
{
    LUMORA_DECLARE_CLASS(Cursor)

public:
    // The cursor the class registry makes: no file name and no image until
    // Load names one.
    Cursor();
    // Loads the image (with mipmaps; textures are shared per path) and makes
    // a render context; the hot spot is (0, 0).
    explicit Cursor(const Core::BasicString& imagePath);
    ~Cursor() override;

    void SetHotSpot(const Math::Vector2D& hotSpot_) { hotSpot = hotSpot_; }
    const Math::Vector2D& GetHotSpot() const { return hotSpot; }
    const Core::String& GetFileName() const { return fileName; }
    const Core::SmartPointer<Renderer::ITexture>& GetTexture() const { return texture; }
    const Core::SmartPointer<Engine::TextRenderContext>& GetRenderContext() const { return renderContext; }

    // Queues the 32 by 32 quad with its hot spot at the mouse position
    // through the current drawing object, at the largest depth, clipped to
    // the display. dt is not used.
    void Draw(const Math::Vector2D& mousePosition, float dt);

    // The hot spot (2 x f32), then the file name (string). Load reads them,
    // loads the image of the file name again and makes a new render context.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

private:
    void LoadImage();

    Math::Vector2D hotSpot;
    Core::String fileName;
    Core::SmartPointer<Renderer::ITexture> texture;
    Core::SmartPointer<Engine::TextRenderContext> renderContext;
};
} // namespace GUI
