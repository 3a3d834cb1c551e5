#pragma once
// How the GUI reads an object reference from a saved GUI state.

#include "Core_File.h"

namespace GUI
{
// Reads one reference and answers the object when it is of class T and the
// stream is whole so far, else null; an object of another class is not
// taken (and the stream is marked damaged). Every object read stays held by
// the stream until the stream is closed: the HUD's control list and slots
// hold plain pointers, and an object that nothing else owns must outlive
// every later reference to it in the stream. When the stream lets it go, a
// control takes itself out of the HUD's lists and slots.
template <class T>
T* ReadReference(Core::File& file)
{
    T* object = nullptr;
    Core::ReadObject(file, object); // the stream keeps what it created
    return file.HasError() ? nullptr : object;
}
} // namespace GUI
