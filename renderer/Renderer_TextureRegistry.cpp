/*
 * Keeps the single registry in a file-scope pointer: Create makes it once, Destroy deletes it, and
 * GetInstance returns it or null. The registry lists live textures and maps each path to a texture
 * through plain pointers.
 */
#include "Renderer_TextureRegistry.h"

namespace
{
    Renderer::TextureRegistry* g_Registry = nullptr;
}

void Renderer::TextureRegistry::Create()
{
    // A second Create keeps the existing registry.
    if (g_Registry == nullptr)
        g_Registry = new (__FILE__, __LINE__) TextureRegistry;
}

void Renderer::TextureRegistry::Destroy()
{
    delete g_Registry;
    g_Registry = nullptr;
}

Renderer::TextureRegistry* Renderer::TextureRegistry::GetInstance()
{
    return g_Registry;
}

void Renderer::TextureRegistry::Add(TextureOGL* texture)
{
    m_Textures.push_back(texture);
}

void Renderer::TextureRegistry::Remove(TextureOGL* texture)
{
    m_Textures.remove(texture);
}

void Renderer::TextureRegistry::Register(const Core::String& path, TextureOGL* texture)
{
    // Overwrites an earlier texture for the same path; that texture's later Unregister then finds
    // another pointer there and leaves the entry alone.
    m_Paths[path] = texture;
}

void Renderer::TextureRegistry::Unregister(const Core::String& path, TextureOGL* texture)
{
    auto entry = m_Paths.find(path);
    if (entry != m_Paths.end() && entry->second == texture)
        m_Paths.erase(entry);
}

Renderer::TextureOGL* Renderer::TextureRegistry::Find(const Core::String& path) const
{
    auto entry = m_Paths.find(path);
    return entry != m_Paths.end() ? entry->second : nullptr;
}

std::vector<Renderer::TextureOGL*> Renderer::TextureRegistry::GetPathTextures() const
{
    std::vector<TextureOGL*> textures;
    textures.reserve(m_Paths.size());
    for (const auto& entry : m_Paths)
        textures.push_back(entry.second);
    return textures;
}
