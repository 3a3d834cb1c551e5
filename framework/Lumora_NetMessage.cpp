/*
 * Defines the destructors of the event base class and its four shapes, each the default one.
 */
#include "Lumora_NetMessage.h"

namespace Lumora
{

NetMessage::~NetMessage() = default;
NetSessionMessage::~NetSessionMessage() = default;
NetPlayerMessage::~NetPlayerMessage() = default;
NetTextMessage::~NetTextMessage() = default;
NetDataMessage::~NetDataMessage() = default;

} // namespace Lumora
