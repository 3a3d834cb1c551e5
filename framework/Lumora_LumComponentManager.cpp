/*
 * Constructor and destructor are defaulted; the component list starts empty.
 */
#include "Lumora_LumComponentManager.h"

namespace Lumora
{

LumComponentManager::LumComponentManager() = default;

LumComponentManager::~LumComponentManager() = default;

} // namespace Lumora
