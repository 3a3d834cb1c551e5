// Jukeboxes, playlists and sound objects through the object-graph stream.
// The first byte picks the class of the object the stream holds; the rest is
// the stream after the object's reference header. No sound engine runs, so
// no file loads: what is read is the records' structure. A jukebox read is
// updated, played and stopped; what was read is written again, then once
// more after the stream (and what only it held) is gone.
#include "FuzzSupport.h"

#include "Core_MemoryFile.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Lumora_Jukebox.h"
#include "Lumora_Registrations.h"
#include "Lumora_Sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Begin();
    Lumora::KeepFrameworkClassesLinked();
    if (size == 0)
        return 0;
    static const char* const names[] = {"Lumora::JukeBox", "Lumora::Playlist", "Lumora::Sound"};
    const char* name = names[data[0] % 3];

    Core::MemoryFile stream;
    stream.WriteValue<uint8_t>(1);
    Core::WriteString(stream, name);
    stream.WriteValue<uint32_t>(1);
    if (size > 1)
        stream.Write(data + 1, uint32_t(size - 1));

    Core::SmartPointer<Core::Object> object;
    {
        Core::MemoryFile reader(stream.GetData(), stream.GetSize());
        object = reader.ReadObject();
        if (Lumora::JukeBox* jukebox = dynamic_cast<Lumora::JukeBox*>(object.Get()))
        {
            jukebox->Update(1.0f / 60.0f);
            jukebox->PlayMusic(-1);
            jukebox->StopMusic();
        }
        if (object)
        {
            Core::MemoryFile out;
            out.WriteObject(object.Get());
        }
    }
    if (object)
    {
        Core::MemoryFile out;
        out.WriteObject(object.Get());
    }
    return 0;
}
