/*
 * Passes the requested client size straight to the platform window.
 */
#include "Engine_RenderingWindow.h"

Engine::RenderingWindow::RenderingWindow(std::int32_t width, std::int32_t height)
    : PAL::Window(width, height)
{
}
