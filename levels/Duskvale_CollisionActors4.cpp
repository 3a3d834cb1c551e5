#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors4(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 40; actor <= 49; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
