#include "Duskvale_GameTimer.h"

#include "Core_Memory.h"
#include "Duskvale_ClassFunctions.h"

DUSKVALE_CLASS_FUNCTIONS(GameTimer)

GameTimer::GameTimer() : remaining(0.0), total(0.0) {}

GameTimer::~GameTimer() = default;

Core::Object* GameTimer::Clone() const
{
    return LUMORA_NEW GameTimer;
}

void GameTimer::Start(std::int32_t seconds)
{
    total = double(seconds);
    remaining = total;
}

void GameTimer::Elapse(double seconds)
{
    remaining -= seconds;
}

double GameTimer::GetFraction() const
{
    // Before any Start the full time is 0 and the quotient would be
    // undefined.
    if (total == 0.0)
        return 1.0;
    return remaining / total;
}
