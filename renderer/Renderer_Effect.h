#pragma once
// An effect says how geometry is drawn: the render states set while it is
// drawn (techniques of passes of states), the textures it uses and whether
// it is transparent. Scene nodes and render entries carry counted references
// to effects; the engine builds its effects with the factory functions of
// Renderer_EffectFactories.h.
//
// Drawing with an effect (the render queue does this): technique 0, pass 0;
// bind the texture of slot 1 on texture unit 0 (an empty slot unbinds it);
// UpdateStates when the effect has parameters of its own; SaveStates, Apply,
// draw, RestoreStates; unbind unit 0.
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Renderer_ITexture.h"
#include "Renderer_Technique.h"
#include <vector>

namespace Renderer
{
typedef std::vector<Core::SmartPointer<Technique>, Core::PoolAllocator<Core::SmartPointer<Technique>>> TechniqueVector;

class Effect : public Core::Object
{
public:
    enum
    {
        TextureSlotCount = 32,
        // The slot whose texture is drawn on texture unit 0.
        DiffuseTextureSlot = 1
    };

    // No techniques, every slot empty, not transparent.
    Effect();
    // Clones of the techniques; the same textures in every slot.
    Effect(const Effect& other);
    Effect& operator=(const Effect&) = delete;
    ~Effect() override;

    Core::Object* Clone() const override;

    void AddTechnique(const Core::SmartPointer<Technique>& technique);
    int GetTechniqueCount() const;
    // The technique at index; empty when the index names none.
    Core::SmartPointer<Technique> GetTechnique(int index) const;

    // Stores the texture in the slot (0 to 31), releasing the one that was
    // there; an empty reference empties the slot. Other slots are ignored.
    void SetTexture(int slot, const Core::SmartPointer<ITexture>& texture);
    // The slot's texture; empty for an empty slot or one outside 0 to 31.
    Core::SmartPointer<ITexture> GetTexture(int slot) const;

    // Copies parameters of the effect into the states of its pass; nothing
    // here.
    virtual void UpdateStates();

    // Geometry drawn with a transparent effect goes to the render queue's
    // depth-sorted blended list.
    bool transparent;

private:
    TechniqueVector m_Techniques;
    Core::SmartPointer<ITexture> m_Textures[TextureSlotCount];
};
} // namespace Renderer
