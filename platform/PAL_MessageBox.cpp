/*
 * Shows a box through one of three sinks, picked on each call: a backend installed with
 * SetMessageBoxBackend, one stderr line when LUMORA_MESSAGEBOX is "stderr", or else SDL's system
 * box. ShowMessageBox builds the request with the engine button codes from GetMessageBoxButtons.
 * The answer from the backend or the system box is checked against those buttons and becomes OK
 * when it matches none.
 */
#include "PAL_MessageBox.h"

#include "PAL_SDLSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace PAL
{
namespace
{
// Null means no backend is installed.
MessageBoxBackend g_Backend = nullptr;

// The default label also covers MessageBoxOK itself and any unknown code.
const char* ButtonLabel(int32_t code)
{
    switch (code)
    {
    case MessageBoxAbort: return "Abort";
    case MessageBoxCancel: return "Cancel";
    case MessageBoxContinue: return "Continue";
    case MessageBoxIgnore: return "Ignore";
    case MessageBoxNo: return "No";
    case MessageBoxRetry: return "Retry";
    case MessageBoxTryAgain: return "Try Again";
    case MessageBoxYes: return "Yes";
    default: return "OK";
    }
}

// One line, written with a single call so that lines of several threads or
// processes do not interleave.
void WriteStderrLine(const char* caption, const char* text)
{
    // Example: caption "Error" and text "a\r\nb" give "Error: a", a literal backslash and n, then
    // "b" and a real newline. Carriage returns are dropped.
    std::string line(caption);
    line += ": ";
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\n')
            line += "\\n";
        else if (*p != '\r')
            line += *p;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

int32_t ShowSystemBox(const MessageBoxRequest& request)
{
    Uint32 flags = 0;
    // An unknown icon kind leaves flags at 0, so the box has no icon.
    switch (request.iconKind)
    {
    case MessageBoxInformation:
    case MessageBoxQuestion: // the window system has no question icon
        flags = SDL_MESSAGEBOX_INFORMATION;
        break;
    case MessageBoxWarning:
        flags = SDL_MESSAGEBOX_WARNING;
        break;
    case MessageBoxError:
        flags = SDL_MESSAGEBOX_ERROR;
        break;
    default:
        break;
    }
    flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;

    // Three entries match the largest count that GetMessageBoxButtons returns.
    SDL_MessageBoxButtonData buttons[3];
    for (int32_t i = 0; i < request.buttonCount; ++i)
    {
        buttons[i].flags = 0;
        // Return presses the first button. Escape presses Cancel, or the only button of a
        // one-button box. For Yes/No/Cancel that means Return gives Yes and Escape gives Cancel,
        // while Yes/No has no Escape default.
        if (i == 0)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (request.buttons[i] == MessageBoxCancel || request.buttonCount == 1)
            buttons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The engine code is the SDL button id, so the pressed value comes back already in engine
        // codes.
        buttons[i].buttonid = request.buttons[i];
        buttons[i].text = ButtonLabel(request.buttons[i]);
    }

    SDL_MessageBoxData data;
    SDL_zero(data);
    data.flags = flags;
    data.window = nullptr;
    data.title = request.caption;
    data.message = request.text;
    data.numbuttons = request.buttonCount;
    data.buttons = buttons;
    data.colorScheme = nullptr;

    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0)
    {
        // No box could be shown (no display): the message must not be lost.
        WriteStderrLine(request.caption, request.text);
        return -1;
    }
    return pressed;
}
} // namespace

bool IsMessageBoxToStderr()
{
    // Only the exact, case-sensitive value "stderr" switches boxes to standard error.
    const char* value = std::getenv("LUMORA_MESSAGEBOX");
    return value && std::strcmp(value, "stderr") == 0;
}

MessageBoxBackend SetMessageBoxBackend(MessageBoxBackend backend)
{
    MessageBoxBackend previous = g_Backend;
    g_Backend = backend;
    return previous;
}

int32_t GetMessageBoxButtons(int32_t buttonSet, int32_t buttons[3])
{
    switch (buttonSet)
    {
    case MessageBoxOKCancel:
        buttons[0] = MessageBoxOK;
        buttons[1] = MessageBoxCancel;
        return 2;
    case MessageBoxRetryCancel:
        buttons[0] = MessageBoxRetry;
        buttons[1] = MessageBoxCancel;
        return 2;
    case MessageBoxAbortRetryIgnore:
        buttons[0] = MessageBoxAbort;
        buttons[1] = MessageBoxRetry;
        buttons[2] = MessageBoxIgnore;
        return 3;
    case MessageBoxYesNo:
        buttons[0] = MessageBoxYes;
        buttons[1] = MessageBoxNo;
        return 2;
    case MessageBoxYesNoCancel:
        buttons[0] = MessageBoxYes;
        buttons[1] = MessageBoxNo;
        buttons[2] = MessageBoxCancel;
        return 3;
    case MessageBoxCancelTryContinue:
        buttons[0] = MessageBoxCancel;
        buttons[1] = MessageBoxTryAgain;
        buttons[2] = MessageBoxContinue;
        return 3;
    default:
        // Also reached for a set that holds only OK.
        buttons[0] = MessageBoxOK;
        return 1;
    }
}

int32_t ShowMessageBox(const char* caption, const char* text, int32_t iconKind, int32_t buttonSet)
{
    MessageBoxRequest request;
    int32_t buttons[3];
    request.caption = caption ? caption : "";
    request.text = text ? text : "";
    request.iconKind = iconKind;
    // The request points at this local array, so a backend must not keep it after returning.
    request.buttons = buttons;
    request.buttonCount = GetMessageBoxButtons(buttonSet, buttons);

    int32_t pressed;
    // A backend takes precedence over the stderr switch.
    if (g_Backend)
        pressed = g_Backend(request);
    else if (IsMessageBoxToStderr())
    {
        WriteStderrLine(request.caption, request.text);
        // Returns at once and skips the button check, because OK is always the answer here.
        return MessageBoxOK;
    }
    else
        pressed = ShowSystemBox(request);

    // Only a button of the box counts; anything else answers OK.
    for (int32_t i = 0; i < request.buttonCount; ++i)
        if (buttons[i] == pressed)
            return pressed;
    // Reached for -1 from a failed system box or for any value that no button of the set carries.
    return MessageBoxOK;
}
} // namespace PAL
