/*
 * Hands group 8 to the shared builder, making actors 80 to 89.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors8(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(8, table, sink);
}

} // namespace Duskvale
