#pragma once
// The game object that shows a line of text in a bitmap font: the game's
// captions and menu texts derive from it. It hangs one engine text under its
// scene node; the string, the font and the HUD flag (drawn in screen space,
// the engine node's screen-space flag) live there.
//
// Fonts come from the font cache by path, so texts in one font share it.
// A font lives in a folder of its own name: "\Resources\Fonts\N\N" names the
// atlas "N.png" and the glyph file "N.lbf".

#include "Core_ClassRegistry.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_Text.h"
#include "Lumora_GameObject.h"

namespace Core
{
class File;
}

namespace Lumora
{

class Text : public GameObject
{
    LUMORA_DECLARE_CLASS(Text)

public:
    // What the class registry makes: an empty text in the default font.
    Text();
    // An engine text with the string in the font of that base path (the
    // empty path: the default font) under the scene node.
    Text(const Core::String& text, const Core::String& fontPath);
    // The game object part and a clone of the engine text (sharing the font);
    // then the "OnClone" hook of the copy's script.
    Text(const Text& other);
    Text& operator=(const Text&) = delete;
    ~Text() override;

    void PushToScript(lua_State* state) override; // metatable "Text"
    Core::Object* Clone() const override;
    // The game object part, the string, the font's name (the last part of
    // its path), the HUD flag.
    void Save(Core::File* file) override;
    // Reads what Save wrote; the font is the one of that name in the game's
    // fonts folder. A name that would reach outside that folder gives the
    // default font.
    void Load(Core::File* file) override;

    // The game object's form, then the string.
    void NetworkSave(NetworkFile* file) override;
    void NetworkLoad(NetworkFile* file) override;
    // The game object part, the string, the HUD flag.
    void NetworkSyncSend(NetworkFile* file) override;
    void NetworkSyncReceive(NetworkFile* file) override;

    // The engine text takes the modulation colour and the opacity.
    void ApplyColor(float dt) override;

    void SetText(const Core::String& text);
    const Core::String& GetText() const;
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;
    Engine::Text* GetEngineText() const { return m_Text.Get(); }

private:
    // The font of the base path, through the rendering application's cache.
    void SetFont(const Core::String& fontPath);

    Core::SmartPointer<Engine::Text> m_Text;
};

} // namespace Lumora
