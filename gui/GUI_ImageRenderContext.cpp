/*
 * Carries a per-quad texture filter and copies it into the quad's image effect just before
 * drawing; Reset returns the filter to 0.
 */
#include "GUI_ImageRenderContext.h"

#include "GUI_ImageEffect.h"

namespace GUI
{
ImageRenderContext::ImageRenderContext() : filterMode(0)
{
}

ImageRenderContext::~ImageRenderContext()
{
}

void ImageRenderContext::Reset()
{
    filterMode = 0;
    Engine::TextRenderContext::Reset();
}

void ImageRenderContext::BeforeDraw()
{
    ImageEffect* imageEffect = dynamic_cast<ImageEffect*>(effect.Get());
    if (imageEffect == nullptr)
        return;
    imageEffect->filterMode = filterMode;
    imageEffect->ApplyFilterMode();
}
} // namespace GUI
