#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors1(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 10; actor <= 19; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
