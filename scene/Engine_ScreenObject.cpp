/*
 * Gives the abstract screen-object interface its out-of-line virtual destructor.
 */
#include "Engine_ScreenObject.h"

Engine::ScreenObject::~ScreenObject()
{
}
