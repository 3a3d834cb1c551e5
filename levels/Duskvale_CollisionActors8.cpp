#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors8(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 80; actor <= 89; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
