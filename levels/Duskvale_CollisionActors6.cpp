/*
 * Hands group 6 to the shared builder, making actors 60 to 69.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors6(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(6, table, sink);
}

} // namespace Duskvale
