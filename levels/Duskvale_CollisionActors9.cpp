/*
 * Passes group 9, the table and the sink to the shared group builder.
 */
#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors9(CollisionActorTable& table, const CollisionActorSink& sink)
{
    CreateCollisionActorGroup(9, table, sink);
}

} // namespace Duskvale
