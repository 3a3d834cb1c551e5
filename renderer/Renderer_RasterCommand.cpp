/*
 * Copies surface pixels straight to the framebuffer with glDrawPixels. The source rectangle is
 * clipped to the surface, then the destination to the viewport, and mirroring uses a negative
 * pixel zoom from the opposite corner. Unpack and zoom settings are saved before the copy and
 * restored after it.
 */
#include "Renderer_RasterCommand.h"
#include "Renderer_IRenderer.h"
#include "Renderer_Surface.h"

#include <GL/gl.h>

#include <algorithm>

Renderer::DrawSurfaceCommand::DrawSurfaceCommand(const Core::SmartPointer<Surface>& surface_, int x_, int y_,
                                                 int sourceX_, int sourceY_, int width_, int height_,
                                                 bool flipHorizontally_, bool flipVertically_)
    : surface(surface_), x(x_), y(y_), sourceX(sourceX_), sourceY(sourceY_), width(width_), height(height_),
      flipHorizontally(flipHorizontally_), flipVertically(flipVertically_)
{
}

Renderer::DrawSurfaceCommand::~DrawSurfaceCommand()
{
}

void Renderer::DrawSurfaceCommand::Execute(IRenderer& renderer)
{
    if (surface.Get() == nullptr)
        return;
    const int surfaceWidth = surface->GetWidth();
    const int surfaceHeight = surface->GetHeight();

    int dx = x;
    int dy = y;
    int sx = sourceX;
    int sy = sourceY;
    int w = width;
    int h = height;

    // A source rectangle that starts before the surface would become negative
    // unpack skips, which read outside the pixels: the part before the surface
    // is dropped and the rest lands where it would have landed.
    if (sx < 0)
    {
        // Worked: sourceX -3, width 10 and x 5 give width 7 from source column 0, drawn at x 8.
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0)
    {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    // After the start is clamped, the size is capped to the pixels left in each row and column of
    // the surface.
    if (w > surfaceWidth - sx)
        w = surfaceWidth - sx;
    if (h > surfaceHeight - sy)
        h = surfaceHeight - sy;
    if (w <= 0 || h <= 0)
        return;

    const Viewport viewport = renderer.GetViewport();
    // Worked: x -4 with width 10 gives left 0 and clipped width 6, and the source start below
    // moves by 4.
    const int left = std::max(dx, 0);
    const int bottom = std::max(dy, 0);
    const int right = std::min(dx + w, static_cast<int>(viewport.width));
    const int top = std::min(dy + h, static_cast<int>(viewport.height));
    const int clippedWidth = right - left;
    const int clippedHeight = top - bottom;
    if (clippedWidth <= 0 || clippedHeight <= 0)
        return;

    // What was cut at the left and bottom edges is skipped in the source; a
    // cut at the right or top only shortens the copy.
    if (dx < 0)
        sx += left - dx;
    if (dy < 0)
        sy += bottom - dy;

    int rasterX = left;
    int rasterY = bottom;
    float zoomX = 1.0f;
    float zoomY = 1.0f;
    // With a zoom of -1 pixels are laid down leftward from the raster position, so it starts at
    // the right edge of the clipped area to cover the same columns.
    if (flipHorizontally)
    {
        rasterX = left + clippedWidth;
        zoomX = -1.0f;
    }
    if (flipVertically)
    {
        rasterY = bottom + clippedHeight;
        zoomY = -1.0f;
    }

    GLint alignment = 4;
    GLint rowLength = 0;
    GLint skipPixels = 0;
    GLint skipRows = 0;
    GLfloat oldZoomX = 1.0f;
    GLfloat oldZoomY = 1.0f;
    // The current settings are read first so they can be put back after the draw, leaving other
    // pixel transfers unchanged.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetFloatv(GL_ZOOM_X, &oldZoomX);
    glGetFloatv(GL_ZOOM_Y, &oldZoomY);

    // RGBA bytes make every row a multiple of four; a row length of the surface width makes each
    // row step over the whole surface while only the clipped width is copied.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surfaceWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, sx);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, sy);
    glPixelZoom(zoomX, zoomY);
    glRasterPos2i(rasterX, rasterY);
    glDrawPixels(clippedWidth, clippedHeight, GL_RGBA, GL_UNSIGNED_BYTE, surface->GetPixels());

    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelZoom(oldZoomX, oldZoomY);
    glRasterPos2i(0, 0);
}
