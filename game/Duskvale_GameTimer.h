#pragma once
// A level's countdown: started with a number of seconds, handed the frame
// time while the game runs, and read as the fraction of the time still left
// (the levels drive their flicker overlay with it). It may run past its end:
// the time left then goes negative and so does the fraction.

#include <cstddef>
#include <cstdint>

#include "Core_ClassRegistry.h"
#include "Core_Object.h"

class GameTimer : public Core::Object
{
    // Create (what the class registry makes), GetClassName ("GameTimer") and
    // GetSize; the record is in the game's registration unit.
    LUMORA_DECLARE_CLASS(GameTimer)

public:
    // Nothing started: both times 0.
    GameTimer();
    ~GameTimer() override;

    // A new timer with both times 0 (the countdown itself is not copied).
    Core::Object* Clone() const override;

    // Both the full and the remaining time become `seconds`.
    void Start(std::int32_t seconds);
    // Takes `seconds` off the remaining time, past zero too.
    void Elapse(double seconds);
    // Remaining over full time. A timer never started (full time 0) reports
    // 1: all of its time is still left, so nothing driven by it has moved.
    double GetFraction() const;

    double GetRemaining() const { return remaining; }
    double GetTotal() const { return total; }

private:
    double remaining; // seconds left; negative once run out
    double total;     // seconds given to Start
};
