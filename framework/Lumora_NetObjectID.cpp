/*
 * Stores an owner and an object number; having no setters, the pair stays as built.
 */
#include "Lumora_NetObjectID.h"

namespace Lumora
{

NetObjectID::NetObjectID(std::int32_t owner, std::int32_t objectNumber) : m_ObjectNumber(objectNumber), m_Owner(owner)
{
}

NetObjectID::~NetObjectID() = default;

} // namespace Lumora
