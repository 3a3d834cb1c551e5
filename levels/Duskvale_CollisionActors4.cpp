/*
 * Hands group 4 to the shared builder, making actors 40 to 49.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors4(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(4, table, sink);
}

} // namespace Duskvale
