/*
 * Hands group 5 to the shared builder, making actors 50 to 59.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors5(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(5, table, sink);
}

} // namespace Duskvale
