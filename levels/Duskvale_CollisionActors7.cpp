/*
 * Hands group 7 to the shared builder, making actors 70 to 79.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors7(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(7, table, sink);
}

} // namespace Duskvale
