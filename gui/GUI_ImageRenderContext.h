#pragma once
// The screen quad of the GUI's images: an engine quad that, just before the
// render queue draws it, sets its image effect's filter from its own
// filterMode (0 nearest, 1 linear). The engine's plain quad, used for the
// cursor, leaves the effect's filter as it is.

#include "Engine_TextRenderContext.h"

#include <cstdint>

namespace GUI
{
class ImageRenderContext : public Engine::TextRenderContext
{
public:
    ImageRenderContext();
    ~ImageRenderContext() override;

    // filterMode back to 0, then the quad's own reset.
    void Reset() override;
    // Hands filterMode to the effect when it is an image effect and applies it.
    void BeforeDraw() override;

    std::int32_t filterMode;
};
} // namespace GUI
