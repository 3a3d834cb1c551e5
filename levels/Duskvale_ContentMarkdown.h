#pragma once
// A review aid: prints the roster of one layer of one kind as a Markdown
// table in the columns the rosters are written in, so a reviewer can diff
// the built content against its rosters.

#include <cstdint>
#include <ostream>

namespace Duskvale
{

// False (and prints nothing) when no table of that kind and layer is linked.
bool WriteLayerMarkdown(std::ostream& out, std::uint32_t kind, std::uint32_t layer);

} // namespace Duskvale
