#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors6(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 60; actor <= 69; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
