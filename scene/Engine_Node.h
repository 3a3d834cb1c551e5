#pragma once
// The base of every scene-graph node: world matrix, parent link, bounding
// volume, five flags, an update callback, a name and controllers. Groups
// (Engine_Group.h) make the tree; sprites, texts, lines, circles and cameras
// are leaves.
//
// Once per frame the tree is walked twice from the scene graph: Update
// computes each node's world matrix from its parent's and merges bounding
// boxes from the leaves to the root; Collect / RenderRecursive let every
// drawable hand render entries to the render queue.
#include "Core_ClassRegistry.h"
#include "Core_Memory.h"
#include "Core_Object.h"
#include "Core_SmartPointer.h"
#include "Core_String.h"
#include "Engine_BoundingVolume.h"
#include "Engine_Controller.h"
#include "Engine_Mesh.h"
#include "Math_Frustum.h"
#include "Math_Matrix4x4.h"
#include <cstdint>

namespace Engine
{
    class Group;

    class Node : public Core::Object
    {
        LUMORA_DECLARE_CLASS(Node)

    public:
        // Called first in every update of the node.
        typedef void (*UpdateCallback)(const Core::SmartPointer<Node>& node, float seconds);

        enum NodeType
        {
            NodeTypePlain = 0,
            NodeTypeCamera = 1,
            NodeTypeGroup = 3,
            NodeTypeTransformationGroup = 4,
            NodeTypeSceneGraph = 5
        };

        // Identity world matrix, no parent, the default bounding volume,
        // visible, merged into its parent, volume not shown, not screen
        // space, no name, the callback that does nothing.
        Node();
        // Copies the world matrix, the volume (its mesh cloned), name, flags,
        // callback and parent pointer (the copy is not added to that parent);
        // clones each controller and attaches the clone to the copy.
        Node(const Node& other);
        Node& operator=(const Node&) = delete;
        // Detaches and releases the controllers.
        ~Node() override;

        Core::Object* Clone() const override;
        // World matrix, parent reference, the five flags, the name.
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        // The scene-graph operations, in this order.
        virtual std::int32_t GetNodeType() const;
        virtual bool IsLeaf() const;
        virtual void Visit(void* argument);
        virtual Math::Matrix4x4 GetWorldTransformation() const;
        // This node when its name equals name (case-sensitive), else null.
        virtual Core::SmartPointer<Node> FindNode(const Core::BasicString& name);
        virtual void Hook();
        virtual void Update(float seconds);
        virtual void Collect(Math::Frustum* frustum);
        virtual void Render();
        virtual void RenderRecursive();
        virtual void OnAttach();
        virtual void OnDetach();
        virtual void SetVisibleRecursive(bool visible);
        virtual void SetBoundingVolumeShownRecursive(bool shown);
        virtual void UpdateControllers(float seconds);

        void SetVisible(bool visible, bool recursive);
        bool GetVisible() const { return m_Visible; }
        void SetBoundingVolumeShown(bool shown, bool recursive);
        bool GetBoundingVolumeShown() const { return m_BoundingVolumeShown; }
        void SetScreenSpace(bool screenSpace) { m_ScreenSpace = screenSpace; }
        bool GetScreenSpace() const { return m_ScreenSpace; }
        void SetMergeIntoParent(bool merge) { m_MergeIntoParent = merge; }
        bool GetMergeIntoParent() const { return m_MergeIntoParent; }
        void SetSpareFlag(bool flag) { m_SpareFlag = flag; }
        bool GetSpareFlag() const { return m_SpareFlag; }

        Core::String GetName() const { return m_Name; }
        void SetName(const Core::BasicString& name) { m_Name = name; }

        // The world matrix computed by the last update (not the virtual query).
        const Math::Matrix4x4& GetWorldMatrix() const { return m_WorldTransformation; }
        void SetWorldMatrix(const Math::Matrix4x4& matrix) { m_WorldTransformation = matrix; }

        // The group holding this node; set by the group, not owned.
        Group* GetParent() const { return m_Parent; }
        void SetParent(Group* parent) { m_Parent = parent; }

        BoundingVolume& GetBoundingVolume() { return m_BoundingVolume; }
        const BoundingVolume& GetBoundingVolume() const { return m_BoundingVolume; }

        void SetUpdateCallback(UpdateCallback callback);
        UpdateCallback GetUpdateCallback() const { return m_UpdateCallback; }

        // Attaches the controller to this node and steps it with every update.
        void AddController(const Core::SmartPointer<Controller>& controller);
        int GetControllerCount() const { return int(m_Controllers.size()); }

    protected:
        // A flag in a stream: one byte, 0 or 1; any other byte reads as set.
        static void WriteFlag(Core::File& file, bool flag);
        static bool ReadFlag(Core::File& file);

        // Step 1 of every update: the callback with this node and the seconds.
        void RunUpdateCallback(float seconds);
        // The world matrix field of the parent, or identity without a parent.
        Math::Matrix4x4 GetParentWorldMatrix() const;
        // Encloses this node's world box in its parent's when the merge flag is set.
        void MergeIntoParent();
        // Refreshes the volume's debug mesh and queues it with the effect.
        void SubmitBoundingVolume(const Core::SmartPointer<Renderer::Effect>& effect);

        Math::Matrix4x4 m_WorldTransformation;
        Group* m_Parent;
        BoundingVolume m_BoundingVolume;
        bool m_SpareFlag;
        bool m_MergeIntoParent;
        bool m_BoundingVolumeShown;
        bool m_Visible;
        bool m_ScreenSpace;
        UpdateCallback m_UpdateCallback;
        Core::String m_Name;
        PoolVector<Core::SmartPointer<Controller>> m_Controllers;
    };
}
