// Geometric tests between two moving objects of a layer.
//
// TestGeometry is the dispatcher the layer pass calls for a candidate pair
// whose objects both collide by shape. It chooses by motion between the idle,
// one-moved and both-moved schemes, runs their shape tests over sub-steps and
// completes and adds the open DGEO_C of both objects. The shape tests
// themselves live beside it in this file, one function per test.
//
// Until those tests are built, the dispatcher records nothing: a pair of
// shape-colliding objects gets no DGEO_C.

#include "Collision_DynamicObject.h"

namespace Collision2D
{

void DynamicObject::TestGeometry(DynamicObject& other, uint8_t* layerIndex)
{
    (void)other;
    (void)layerIndex;
}

} // namespace Collision2D
