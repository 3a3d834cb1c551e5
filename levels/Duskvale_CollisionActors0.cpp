#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors0(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 0; actor <= 9; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
