#pragma once

#include "Core_Memory.h"
#include "Core_String.h"

#include <list>
#include <map>
#include <vector>

namespace Renderer
{
class TextureOGL;

// Every live texture, and the texture made for each path (exact,
// case-sensitive). The map holds plain pointers: it keeps no texture
// alive, and a texture erases its own entry when it goes. One registry
// lives exactly as long as the renderer.
class TextureRegistry
{
public:
    static void Create();
    static void Destroy();
    // Null while no renderer exists.
    static TextureRegistry* GetInstance();

    void Add(TextureOGL* texture);
    void Remove(TextureOGL* texture);
    void Register(const Core::String& path, TextureOGL* texture);
    // Drops the entry of the path when it names this texture.
    void Unregister(const Core::String& path, TextureOGL* texture);
    TextureOGL* Find(const Core::String& path) const;
    // The textures made for a path, in path order.
    std::vector<TextureOGL*> GetPathTextures() const;

    std::size_t GetTextureCount() const { return m_Textures.size(); }
    std::size_t GetPathCount() const { return m_Paths.size(); }

private:
    std::list<TextureOGL*, Core::PoolAllocator<TextureOGL*>> m_Textures;
    std::map<Core::String, TextureOGL*, std::less<Core::String>,
             Core::PoolAllocator<std::pair<const Core::String, TextureOGL*>>>
        m_Paths;
};
} // namespace Renderer
