#pragma once
// The renderer's records read back from the context: what a caller gets from
// the renderer (its render-state records, colour, matrices and textures)
// against what OpenGL reports.
#include "Renderer_IRenderer.h"

#include <string>
#include <vector>

namespace RendererTest
{
    // Sends every state record the renderer keeps (all classes, the eight
    // texture units included) and its line stipple to the context again, so
    // that records and context agree from here on.
    void SendRecords(Renderer::IRenderer& renderer);

    // Every state record (all but the texture units'), the current colour,
    // the model-view (view times world), projection and unit 0 texture
    // matrices, and the texture of each unit the context has, compared with
    // glGet*; texture-unit states are compared (target enable, environment
    // and the bound texture's parameters) for the units given, whose state
    // the caller knows was applied with the texture now bound there. The
    // names of the records that differ, or an empty string.
    std::string RecordDifferences(Renderer::IRenderer& renderer, const std::vector<int>& texturingUnits = {});
}
