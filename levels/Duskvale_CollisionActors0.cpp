/*
 * Hands group 0 to the shared builder, making actors 0 to 9.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors0(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(0, table, sink);
}

} // namespace Duskvale
