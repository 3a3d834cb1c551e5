#include "Duskvale_CollisionActorBuilder.h"

namespace Duskvale
{

void CreateCollisionActors9(CollisionActorTable& table, const CollisionActorSink& sink)
{
    for (int actor = 90; actor <= 99; ++actor)
        CreateCollisionActor(actor, table, sink);
}

} // namespace Duskvale
