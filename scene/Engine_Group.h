#pragma once
// A node with an ordered list of children. The group holds a counted
// reference to each child; each child points back at the group through its
// parent field. Update runs top-down (the group's own world box before its
// children, its merge into the parent after them); the render pass is
// depth-first, each group's Render before its children's.
#include "Engine_Node.h"

namespace Engine
{
    typedef PoolVector<Core::SmartPointer<Node>> NodeVector;

    class Group : public Node
    {
        LUMORA_DECLARE_CLASS(Group)

    public:
        Group();
        // The node part, then a clone of every child, naming the copy as its
        // parent (OnAttach is not called).
        Group(const Group& other);
        // Children that still name this group as their parent name none.
        ~Group() override;

        Core::Object* Clone() const override;
        // The node form, then a u32 child count and each child as an object
        // reference. Reading refuses a child that is this group or holds it
        // somewhere below (it would make a cycle of counted references): the
        // stream's error is set and the entry dropped.
        void Save(Core::File* file) override;
        void Load(Core::File* file) override;

        std::int32_t GetNodeType() const override;
        bool IsLeaf() const override;
        void Visit(void* argument) override;
        // Itself when its name matches, else the first match of the children
        // in depth-first order, else null.
        Core::SmartPointer<Node> FindNode(const Core::BasicString& name) override;
        void Hook() override;
        void Update(float seconds) override;
        void Collect(Math::Frustum* frustum) override;
        void Render() override;
        void RenderRecursive() override;
        void SetVisibleRecursive(bool visible) override;
        void SetBoundingVolumeShownRecursive(bool shown) override;

        // Null: nothing. Otherwise the child names this group as its parent,
        // is appended and gets OnAttach. No test for a node already held.
        void AddChild(const Core::SmartPointer<Node>& child);
        // Removes the first child that is the same object; its parent field
        // still names this group and OnDetach is not called.
        void RemoveChild(const Core::SmartPointer<Node>& child);
        // OnDetach of every child, then the children are released.
        void RemoveAllChildren();

        int GetChildCount() const { return int(m_Children.size()); }
        // True when the node is one of this group's own children.
        bool HoldsChild(const Node* node) const;
        // True while this group's Load reads its child list.
        bool IsReadingChildren() const { return m_ReadingChildren; }
        // The child at index, or empty.
        Core::SmartPointer<Node> GetChild(int index) const;

    protected:
        // Steps 3 to 6 of a group's update once its world matrix is known:
        // the world box from the local box, the children, the merge.
        void UpdateBoxAndChildren(float seconds);

        NodeVector m_Children;

    private:
        // True when this group is the node or lies below it.
        bool IsWithin(const Node* node) const;

        bool m_ReadingChildren;
    };
}
