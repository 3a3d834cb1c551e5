#pragma once

#include "PAL_Window.h"

#include <cstdint>

namespace Engine
{
// The application's window: a platform window with that client size.
class RenderingWindow : public PAL::Window
{
public:
    RenderingWindow(std::int32_t width, std::int32_t height);
};
} // namespace Engine
