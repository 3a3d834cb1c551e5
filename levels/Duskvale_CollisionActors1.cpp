/*
 * Hands group 1 to the shared builder, making actors 10 to 19.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors1(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(1, table, sink);
}

} // namespace Duskvale
