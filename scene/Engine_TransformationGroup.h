#pragma once
// A group with a local transformation relative to its parent and an effect
// for its debug box. Every game object and layer owns one as its scene node;
// the framework writes the object's transform into the local transformation
// every frame.
#include "Engine_Group.h"
#include "Renderer_Effect.h"

namespace Engine
{
    class TransformationGroup : public Group
    {
        LUMORA_DECLARE_CLASS(TransformationGroup)

    public:
        // Identity matrices and a new default effect.
        TransformationGroup();
        // The group part and the local transformation; the second and third
        // matrices start as identity and the copy gets a new default effect.
        TransformationGroup(const TransformationGroup& other);
        ~TransformationGroup() override;

        Core::Object* Clone() const override;
        // The group form, then the local, second and third matrices.
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        std::int32_t GetNodeType() const override;
        // The parent's world matrix times the local transformation; the local
        // transformation alone without a parent.
        Math::Matrix4x4 GetWorldTransformation() const override;
        void Hook() override;
        void Update(float seconds) override;
        // Queues the bounding volume's debug box when it is shown.
        void Render() override;

        void SetTransformation(const Math::Matrix4x4& matrix) { m_LocalTransformation = matrix; }
        const Math::Matrix4x4& GetTransformation() const { return m_LocalTransformation; }
        Math::Matrix4x4& GetTransformation() { return m_LocalTransformation; }
        Core::SmartPointer<Renderer::Effect> GetEffect() const { return m_Effect; }

    private:
        Math::Matrix4x4 m_LocalTransformation;
        Math::Matrix4x4 m_SecondMatrix; // streamed only
        Math::Matrix4x4 m_ThirdMatrix;  // streamed only
        Core::SmartPointer<Renderer::Effect> m_Effect;
    };
}
