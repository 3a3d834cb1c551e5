#pragma once
// Message boxes. Every box of the engine goes through ShowMessageBox; with
// the environment variable LUMORA_MESSAGEBOX set to "stderr" a box becomes
// one line on standard error ("<caption>: <text>", line breaks of the text
// written as \n), answers OK and never waits.

#include <cstdint>

namespace PAL
{
// The engine's button codes; a button set is the sum of its buttons' codes.
enum MessageBoxButton : int32_t
{
    MessageBoxAbort = 0,
    MessageBoxCancel = 2,
    MessageBoxContinue = 4,
    MessageBoxIgnore = 8,
    MessageBoxNo = 16,
    MessageBoxOK = 32,
    MessageBoxRetry = 64,
    MessageBoxTryAgain = 128,
    MessageBoxYes = 256,
};

// The button sets a box can show; any other value shows OK alone.
enum MessageBoxButtonSet : int32_t
{
    MessageBoxOKCancel = 34,
    MessageBoxRetryCancel = 66,
    MessageBoxAbortRetryIgnore = 72,
    MessageBoxYesNo = 272,
    MessageBoxYesNoCancel = 274,
    MessageBoxCancelTryContinue = 134,
};

enum MessageBoxIcon : int32_t
{
    MessageBoxNoIcon = 0,
    MessageBoxInformation = 1,
    MessageBoxWarning = 2,
    MessageBoxError = 3,
    MessageBoxQuestion = 4,
};

// Shows a modal box with the caption, text, icon kind (1 information,
// 2 warning, 3 error, 4 question, other: none) and button set; returns the
// engine code of the pressed button, 32 (OK) when the box was closed without
// one. Null texts count as empty.
int32_t ShowMessageBox(const char* caption, const char* text, int32_t iconKind, int32_t buttonSet);

// The buttons of a set, left to right, written to buttons; returns their
// number (1 to 3).
int32_t GetMessageBoxButtons(int32_t buttonSet, int32_t buttons[3]);

// What a box backend is asked to show. The buttons are engine codes.
struct MessageBoxRequest
{
    const char* caption;
    const char* text;
    int32_t iconKind;
    const int32_t* buttons;
    int32_t buttonCount;
};
// Returns the engine code of the pressed button, or -1 when the box was
// closed without one.
typedef int32_t (*MessageBoxBackend)(const MessageBoxRequest& request);

// Replaces the box backend (tests); null puts the system's boxes back.
// Returns the previous backend (null for the system's). A backend set here
// is used even when the stderr switch is on.
MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend);

// Whether LUMORA_MESSAGEBOX=stderr is in effect.
bool IsMessageBoxToStderr();
} // namespace PAL
