/*
 * Defines the two DisplayMode constructors and an empty base SetTexCoordRates, so a renderer that
 * does not override it ignores the rates.
 */
#include "Renderer_IRenderer.h"
#include "Renderer_Adapter.h"

Renderer::DisplayMode::DisplayMode()
    : width(0), height(0), refreshRate(0), sampleCount(0), colorBits(0), depthBits(0), stencilBits(0),
      window(nullptr), fullScreen(false), verticalSync(false)
{
}

Renderer::DisplayMode::DisplayMode(std::uint32_t width_, std::uint32_t height_)
    : width(width_), height(height_), refreshRate(0), sampleCount(0), colorBits(0), depthBits(24), stencilBits(8),
      window(nullptr), fullScreen(false), verticalSync(false)
{
    // Read on every construction; the desktop's current mode supplies the refresh rate and colour
    // bits.
    const ModeRecord desktop = DisplayModes::GetCurrentDisplayMode();
    refreshRate = desktop.refreshRate;
    colorBits = desktop.colorBits;
}

void Renderer::IRenderer::SetTexCoordRates(const float*)
{
}
