/*
 * Hands group 2 to the shared builder, making actors 20 to 29.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors2(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(2, table, sink);
}

} // namespace Duskvale
