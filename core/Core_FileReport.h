#pragma once

// The one way the engine tells the person running it that a file could not
// be written or read: one line on standard error,
//     Lumora: <host path>: <reason>
// The path is an engine path; it is shown with the host's separators. Content files
// (images, fonts, sounds, collision and path files, skins) are reported once
// per file for the program's life, however often they are asked for again;
// the caller then goes on with its stand-in (test pattern, silence, empty
// geometry).

namespace Core
{
// One line, every time.
void ReportFileError(const char* path, const char* reason);
// One line the first time a path is reported; false when it was already.
bool ReportFileErrorOnce(const char* path, const char* reason);
} // namespace Core
