/*
 * Hands group 3 to the shared builder, making actors 30 to 39.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors3(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(3, table, sink);
}

} // namespace Duskvale
