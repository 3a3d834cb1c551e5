#pragma once

#include "Core_Object.h"
#include "Core_SmartPointer.h"

namespace Renderer
{
class IRenderer;
class Surface;

// A 2D copy to the screen, collected during the frame and run in the 2D
// pass just before the buffer swap.
class RasterCommand : public Core::Object
{
public:
    virtual void Execute(IRenderer& renderer) = 0;
};

// Copies a rectangle of a surface to the screen: the source rectangle
// (sourceX, sourceY, width, height) lands at (x, y) in window pixels,
// clipped to the viewport, optionally mirrored.
class DrawSurfaceCommand : public RasterCommand
{
public:
    DrawSurfaceCommand(const Core::SmartPointer<Surface>& surface, int x, int y, int sourceX, int sourceY, int width,
                       int height, bool flipHorizontally, bool flipVertically);
    ~DrawSurfaceCommand() override;

    void Execute(IRenderer& renderer) override;

    Core::SmartPointer<Surface> surface;
    int x;
    int y;
    int sourceX;
    int sourceY;
    int width;
    int height;
    bool flipHorizontally;
    bool flipVertically;
};
} // namespace Renderer
