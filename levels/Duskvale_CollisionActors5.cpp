#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors5(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 50; actor <= 59; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
