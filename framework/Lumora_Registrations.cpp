/*
 * Defines the two pointer arrays that name every framework class registration and script method
 * table, and two functions that return their lengths. Because the arrays are defined in this
 * object file, any call to either function makes the linker keep this file, and with it each
 * registration object the arrays point at, even when nothing else in the program refers to those
 * classes.
 */
#include "Lumora_Registrations.h"

#include "Core_ClassRegistry.h"
#include "Lumora_Camera.h"
#include "Lumora_CameraMethodTable.h"
#include "Lumora_Circle.h"
#include "Lumora_GameObject.h"
#include "Lumora_GameMethodTable.h"
#include "Lumora_GameObjectMethodTable.h"
#include "Lumora_Jukebox.h"
#include "Lumora_JukeboxMethodTable.h"
#include "Lumora_Layer.h"
#include "Lumora_Level.h"
#include "Lumora_LevelMethodTable.h"
#include "Lumora_LayerMethodTable.h"
#include "Lumora_Line.h"
#include "Lumora_LumNetMethodTables.h"
#include "Lumora_PolylinePath.h"
#include "Lumora_Sound.h"
#include "Lumora_SoundMethodTable.h"
#include "Lumora_Sprite.h"
#include "Lumora_SpriteMethodTable.h"
#include "Lumora_SpriteAnimationMethodTable.h"
#include "Lumora_Text.h"
#include "Lumora_TextMethodTable.h"
#include "Lumora_Viewport.h"
#include "Lumora_ViewportMethodTable.h"

namespace Lumora
{

// Each new registered framework class adds its record here.
const Core::ClassRegistration* const g_FrameworkClassRegistrations[] = {
    &PolylinePath::s_ClassRegistration, &GameObject::s_ClassRegistration, &Layer::s_ClassRegistration,
    &Line::s_ClassRegistration,         &Circle::s_ClassRegistration,     &Level::s_ClassRegistration,
    &Sound::s_ClassRegistration,        &JukeBox::s_ClassRegistration,
    &Playlist::s_ClassRegistration,
    &Sprite::s_ClassRegistration,       &Camera::s_ClassRegistration,
    &Text::s_ClassRegistration,         &Viewport::s_ClassRegistration,
};

// Each new framework script method table adds its registration here. Both
// lists live in this file, so linking it links everything they name.
const Script::ScriptClassRegistration* const g_FrameworkScriptClasses[] = {
    &Script::g_LayerScriptClass,
    &Script::g_LevelScriptClass,
    &Script::g_GameObjectScriptClass,
    &Script::g_GameScriptClass,
    &Script::g_SoundScriptClass,
    &Script::g_JukeBoxScriptClass,
    &Script::g_SpriteAnimationScriptClass,
    &Script::g_SpriteScriptClass,
    &Script::g_CameraScriptClass,
    &Script::g_TextScriptClass,
    &Script::g_ViewportScriptClass,
    &Script::g_LumNetScriptClass,
    &Script::g_LumPlayerScriptClass,
    &Script::g_LumGroupScriptClass,
    &Script::g_LumBroadcastScriptClass,
};

// The count itself is secondary: referring to this function is what keeps the arrays, and so every
// listed registration, in the program. With the list above it returns 13.
std::size_t KeepFrameworkClassesLinked()
{
    // The element count can be taken only here, where the definition gives the array its bound;
    // the header declares it with an empty bound, so other files cannot apply sizeof to it.
    return sizeof(g_FrameworkClassRegistrations) / sizeof(g_FrameworkClassRegistrations[0]);
}

std::size_t CountFrameworkScriptClasses()
{
    // With the list above this is 15.
    return sizeof(g_FrameworkScriptClasses) / sizeof(g_FrameworkScriptClasses[0]);
}

} // namespace Lumora
