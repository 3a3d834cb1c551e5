// A network payload read as objects, one after the other, as a peer's
// message would be: each entry names a class, and an entry of a networked
// class (FuzzNet::Crate of FuzzClasses.h) carries that object's network
// record. The objects read are written again; those bytes must read back to
// the same objects. A payload must not
// reach past what it makes: the GUI's published cursor manager (a registered
// class whose construction publishes itself) stays the one the game set.
#include "FuzzSupport.h"

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "FuzzClasses.h"
#include "GUI_Cursor.h"
#include "GUI_CursorManager.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_NetworkedObject.h"
#include "Lumora_Registrations.h"

#include <algorithm>
#include <vector>

namespace
{
using Objects = std::vector<Core::SmartPointer<Lumora::NetworkedObject>>;

// The most entries one payload is read for.
const int kMaxEntries = 64;

using Fuzz::Check;

// The GUI classes a program links are registered too.
const Core::ClassRegistration* const kGuiClasses[] = {&GUI::Cursor::s_ClassRegistration,
                                                      &GUI::CursorManager::s_ClassRegistration};

// The game's cursor manager, published again before every input.
Core::SmartPointer<GUI::CursorManager>& GameManager()
{
    static Core::SmartPointer<GUI::CursorManager> manager(LUMORA_NEW GUI::CursorManager);
    return manager;
}

void PublishGameManager()
{
    GUI::CursorManager::SetInstance(GameManager().Get());
}
const Fuzz::ResetOnBegin kReset(&PublishGameManager);

// Reads entries until the payload fails or ends; nulls stay in the list.
Objects ReadAll(Lumora::NetworkFile& file)
{
    Objects objects;
    for (int i = 0; i < kMaxEntries; ++i)
    {
        Lumora::NetworkedObject* object = file.ReadNetworkObject();
        if (file.HasError())
            break;
        objects.emplace_back(object);
    }
    return objects;
}

void WriteAll(const Objects& objects, Lumora::NetworkFile& file)
{
    for (const auto& object : objects)
        file.WriteNetworkObject(object.Get());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    (void)kGuiClasses;
    Lumora::KeepFrameworkClassesLinked();

    Lumora::NetworkFile payload(data, uint32_t(size));
    const Objects objects = ReadAll(payload);
    Check(GUI::CursorManager::GetInstance() == GameManager().Get(), "a payload changed the published cursor manager");
    Lumora::NetworkFile sync;
    for (const auto& object : objects)
        if (object)
            object->RunNetworkRecord(Lumora::NetworkedObject::Record::SyncSend, &sync);

    Lumora::NetworkFile written;
    WriteAll(objects, written);
    Lumora::NetworkFile reader(written.GetData(), written.GetSize());
    const Objects again = ReadAll(reader);
    Check(again.size() == objects.size(), "written objects read back to another number");
    Lumora::NetworkFile rewritten;
    WriteAll(again, rewritten);
    Check(rewritten.GetSize() == written.GetSize() &&
              std::equal(written.GetData(), written.GetData() + written.GetSize(), rewritten.GetData()),
          "written objects read back to other bytes");
    return 0;
}
