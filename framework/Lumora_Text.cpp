/*
 * Implements the text game object by forwarding the string, the font, the colour and the HUD flag
 * to one engine text that it holds and hangs under its scene node. Saving writes the string, the
 * font's bare name and the HUD flag. Loading rebuilds the font path from that name under the
 * game's fonts folder. The network forms carry only the string, or the string and the HUD flag,
 * and each receiver reads its fields in the order the matching sender wrote them.
 */
#include "Lumora_Text.h"

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Lumora_GameObjectClone.h"
#include "Lumora_NetworkFile.h"
#include "Lumora_ResourcePaths.h"

LUMORA_IMPLEMENT_CLASS(Lumora::Text, "Lumora::Text")

namespace Lumora
{

Text::Text() : Text(Core::String(), Core::String())
{
}

// m_Text is built in the initialiser list so that the engine text already exists when SetFont sets
// the font on it.
Text::Text(const Core::String& text, const Core::String& fontPath) : m_Text(LUMORA_NEW Engine::Text(text, false))
{
    SetFont(fontPath);
    GetSceneNode()->AddChild(m_Text.Get());
}

Text::Text(const Text& other) : GameObject(other), m_Text(static_cast<Engine::Text*>(other.m_Text->Clone()))
{
    GetSceneNode()->AddChild(m_Text.Get());
    // The hook runs last, after the copied engine text is attached, so the script sees a complete
    // copy.
    RunCloneHook(*this, const_cast<Text&>(other));
}

Text::~Text()
{
}

void Text::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "Text");
}

Core::Object* Text::Clone() const
{
    return LUMORA_NEW Text(*this);
}

void Text::SetFont(const Core::String& fontPath)
{
    m_Text->SetFont(Engine::GetFont(fontPath));
}

void Text::Save(Core::File* file)
{
    GameObject::Save(file);
    Core::WriteString(*file, GetText());
    const Core::SmartPointer<Engine::BitmapFont> font = m_Text->GetFont();
    // Only the last part of the font's path is written. For example, a font at
    // "...\Fonts\Title\Title" saves as "Title", and Load rebuilds
    // "<game>\Resources\Fonts\Title\Title" from it.
    Core::WriteString(*file, font ? Core::GetFileName(font->GetFontName()) : Core::String());
    file->WriteValue<std::uint8_t>(IsHUDObject() ? 1 : 0);
}

void Text::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::String text;
    Core::ReadString(*file, text);
    SetText(text);
    Core::String name;
    Core::ReadString(*file, name);
    // The name comes from the stream: it names a folder of the fonts folder
    // and nothing outside it.
    if (!name.empty() && IsPlainResourceName(name))
        SetFont(GetGameDirectory() + "\\Resources\\Fonts\\" + name + "\\" + name);
    else
        SetFont(Core::String());
    SetVisible(GetVisible());
    std::uint8_t hud = 0;
    file->ReadValue(hud);
    SetHUDObject(hud != 0);
}

void Text::NetworkSave(NetworkFile* file)
{
    GameObject::NetworkSave(file);
    Core::WriteString(*file, GetText());
}

void Text::NetworkLoad(NetworkFile* file)
{
    GameObject::NetworkLoad(file);
    Core::String text;
    Core::ReadString(*file, text);
    SetText(text);
}

void Text::NetworkSyncSend(NetworkFile* file)
{
    GameObject::NetworkSyncSend(file);
    Core::WriteString(*file, GetText());
    file->WriteValue<std::uint8_t>(IsHUDObject() ? 1 : 0);
}

void Text::NetworkSyncReceive(NetworkFile* file)
{
    GameObject::NetworkSyncReceive(file);
    Core::String text;
    Core::ReadString(*file, text);
    std::uint8_t hud = 0;
    file->ReadValue(hud);
    // Both fields are read before either is applied, which keeps the read order the same as
    // NetworkSyncSend's write order.
    SetText(text);
    SetHUDObject(hud != 0);
}

void Text::ApplyColor(float /*dt*/)
{
    m_Text->SetColor(GetModulationColor());
    m_Text->SetOpacity(GetOpacity());
}

void Text::SetText(const Core::String& text)
{
    m_Text->SetText(text);
}

const Core::String& Text::GetText() const
{
    return m_Text->GetText();
}

void Text::SetHUDObject(bool hud)
{
    m_Text->SetScreenSpace(hud);
}

bool Text::IsHUDObject() const
{
    return m_Text->GetScreenSpace();
}

} // namespace Lumora
