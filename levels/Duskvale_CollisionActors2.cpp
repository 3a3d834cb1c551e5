#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors2(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 20; actor <= 29; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
