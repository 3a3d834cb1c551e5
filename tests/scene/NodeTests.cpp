// Scene-graph nodes and groups: defaults, the tree operations, the update
// pass, clones and the stream forms.
#include "Core_ClassRegistry.h"
#include "Core_MemoryFile.h"
#include "Engine_Group.h"
#include "Engine_Lines.h"
#include "Engine_Node.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Core::SmartPointer;
using namespace Engine;

namespace
{
    // Creates a T through LUMORA_NEW, names it, and returns it under a counted pointer.
    template <class T>
    SmartPointer<T> Named(const char* name)
    {
        SmartPointer<T> node(LUMORA_NEW T);
        node->SetName(name);
        return node;
    }

    // Calls Save straight into an empty memory file and returns how many bytes it wrote.
    std::uint32_t StreamedBytes(Core::Object* object)
    {
        Core::MemoryFile file;
        object->Save(&file);
        return file.GetSize();
    }

    void ExpectMatrix(const Math::Matrix4x4& expected, const Math::Matrix4x4& actual)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(expected.m[i], actual.m[i], 1e-4f) << "element " << i;
    }

    // Counts its updates and remembers the node it is attached to.
    class CountingController : public Controller
    {
    public:
        // Clone copy-constructs, so a cloned controller starts with the same counters.
        Core::Object* Clone() const override { return LUMORA_NEW CountingController(*this); }
        void Update(float) override { ++updates; }
        void OnNodeChanged() override { ++changes; }
        int updates = 0;
        int changes = 0;
    };

    // Shared by every test that installs RecordVisit; it is cleared right before the update it
    // checks.
    std::vector<std::string> s_Visits;
    // Matches the update callback signature and records only the node's name, in call order.
    void RecordVisit(const SmartPointer<Node>& node, float)
    {
        s_Visits.push_back(node->GetName().ToStdString());
    }
}

TEST(Node, Defaults)
{
    SmartPointer<Node> node(LUMORA_NEW Node);
    // A fresh node has an identity world matrix, no parent and an empty name. It starts visible
    // and merging into its parent, with its box hidden and not in screen space.
    ExpectMatrix(Math::Matrix4x4(), node->GetWorldMatrix());
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ("", node->GetName().ToStdString());
    EXPECT_TRUE(node->GetVisible());
    EXPECT_TRUE(node->GetMergeIntoParent());
    EXPECT_FALSE(node->GetBoundingVolumeShown());
    EXPECT_FALSE(node->GetScreenSpace());
    EXPECT_TRUE(node->GetSpareFlag());
    EXPECT_EQ(std::string("Engine::Node"), node->GetClassName());
    // The default ±5 box.
    EXPECT_EQ(Math::Vector3D(5, 5, 5), node->GetBoundingVolume().GetLocalBox().corners[0]);
    // Before any transform the world box equals the local one; corner 6 is the minimum corner.
    EXPECT_EQ(Math::Vector3D(-5, -5, -5), node->GetBoundingVolume().GetWorldBox().corners[6]);
}

TEST(Node, TypesAndLeaves)
{
    struct Case
    {
        SmartPointer<Node> node;
        int type;
        bool leaf;
        const char* className;
    };
    // Node types are 0 for a node, 1 for a camera, 3 for a group and 4 for a transformation group.
    // A camera is a leaf but reports the Engine::Node class name.
    const Case cases[] = {{SmartPointer<Node>(LUMORA_NEW Node), 0, true, "Engine::Node"},
                          {SmartPointer<Node>(LUMORA_NEW Group), 3, false, "Engine::Group"},
                          {SmartPointer<Node>(LUMORA_NEW TransformationGroup), 4, false, "Engine::TransformationGroup"},
                          {SmartPointer<Node>(LUMORA_NEW Camera(45, 0.1f, 10000)), 1, true, "Engine::Node"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.type, c.node->GetNodeType()) << c.className;
        EXPECT_EQ(c.leaf, c.node->IsLeaf()) << c.className;
        EXPECT_EQ(std::string(c.className), c.node->GetClassName());
    }
}

TEST(Node, RegisteredByName)
{
    // The class registry builds each of these three from its name alone, returning an object of
    // that exact class.
    for (const char* name : {"Engine::Node", "Engine::Group", "Engine::TransformationGroup"})
    {
        SmartPointer<Core::Object> object(Core::CreateObject(name));
        ASSERT_NE(nullptr, object.Get()) << name;
        EXPECT_EQ(std::string(name), object->GetClassName());
    }
}

TEST(Node, DetachedNodesStreamToTheirExactSizes)
{
    SmartPointer<Node> node(LUMORA_NEW Node);
    SmartPointer<Group> group(LUMORA_NEW Group);
    SmartPointer<TransformationGroup> transformation(LUMORA_NEW TransformationGroup);
    // Detached, with default fields and no children, a node writes 74 bytes, a group 78 and a
    // transformation group 270.
    EXPECT_EQ(74u, StreamedBytes(node.Get()));
    EXPECT_EQ(78u, StreamedBytes(group.Get()));
    EXPECT_EQ(270u, StreamedBytes(transformation.Get()));
    node->SetName("abc");
    // Naming the node abc adds exactly three bytes, one per character: 74 becomes 77.
    EXPECT_EQ(77u, StreamedBytes(node.Get()));
}

TEST(Node, TreeRoundTripsThroughAStream)
{
    SmartPointer<TransformationGroup> root = Named<TransformationGroup>("root");
    root->SetTransformation(Math::Matrix4x4::Translation(1, 2, 3));
    SmartPointer<Group> group = Named<Group>("group");
    SmartPointer<Node> leaf = Named<Node>("leaf");
    leaf->SetVisible(false, false);
    leaf->SetScreenSpace(true);
    root->AddChild(group);
    group->AddChild(leaf);

    Core::MemoryFile file;
    file.WriteObject(root.Get());
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    // ReadObject returns a base object; the cast checks that the stream rebuilt the right class.
    SmartPointer<TransformationGroup> loaded(dynamic_cast<TransformationGroup*>(reader.ReadObject()));
    ASSERT_NE(nullptr, loaded.Get());
    EXPECT_FALSE(reader.HasError());
    // The root read back has no parent, each child names its loaded parent, and the leaf keeps
    // both its hidden flag and its screen-space flag.
    EXPECT_EQ(nullptr, loaded->GetParent());
    ExpectMatrix(Math::Matrix4x4::Translation(1, 2, 3), loaded->GetTransformation());
    ASSERT_EQ(1, loaded->GetChildCount());
    SmartPointer<Group> loadedGroup(dynamic_cast<Group*>(loaded->GetChild(0).Get()));
    ASSERT_NE(nullptr, loadedGroup.Get());
    EXPECT_EQ(loaded.Get(), loadedGroup->GetParent());
    ASSERT_EQ(1, loadedGroup->GetChildCount());
    SmartPointer<Node> loadedLeaf = loadedGroup->GetChild(0);
    EXPECT_EQ("leaf", loadedLeaf->GetName().ToStdString());
    EXPECT_EQ(loadedGroup.Get(), loadedLeaf->GetParent());
    EXPECT_FALSE(loadedLeaf->GetVisible());
    EXPECT_TRUE(loadedLeaf->GetScreenSpace());
}

TEST(Node, ChildSavedAloneReadsBackWithAParentThatGoesWithTheStream)
{
    SmartPointer<Group> parent = Named<Group>("parent");
    SmartPointer<Node> child = Named<Node>("child");
    parent->AddChild(child);
    parent->AddChild(Named<Node>("sibling"));
    Core::MemoryFile file;
    // Writing only the child still writes its parent and, through the parent, the sibling.
    file.WriteObject(child.Get());

    SmartPointer<Node> loaded;
    SmartPointer<Node> sibling;
    {
        Core::MemoryFile reader(file.GetData(), file.GetSize());
        loaded = dynamic_cast<Node*>(reader.ReadObject());
        ASSERT_NE(nullptr, loaded.Get());
        EXPECT_FALSE(reader.HasError());
        Group* loadedParent = loaded->GetParent();
        ASSERT_NE(nullptr, loadedParent);
        EXPECT_EQ("parent", loadedParent->GetName().ToStdString());
        ASSERT_EQ(2, loadedParent->GetChildCount());
        // The loaded parent holds both children in their original order, with the loaded child
        // first.
        EXPECT_EQ(loaded.Get(), loadedParent->GetChild(0).Get());
        sibling = loadedParent->GetChild(1);
        EXPECT_EQ(loadedParent, sibling->GetParent());
    }
    // Nothing but the stream held the parent: it went with it, and its
    // children no longer name it.
    EXPECT_EQ(nullptr, loaded->GetParent());
    EXPECT_EQ(nullptr, sibling->GetParent());
    // Each count is 1, held only by the test's own pointer.
    EXPECT_EQ(1, loaded->GetReferenceCount());
    EXPECT_EQ(1, sibling->GetReferenceCount());
}

namespace
{
    // True when some group lies below itself.
    bool HasCycle(const Node* node, std::vector<const Node*>& path)
    {
        // Walks depth first, keeping the chain of groups above the current node in path, so a node
        // found on that chain closes a loop. Leaves end the walk, and path is popped on the way
        // back, so siblings are checked only against their own ancestors.
        for (const Node* above : path)
        {
            if (above == node)
                return true;
        }
        const Group* group = dynamic_cast<const Group*>(node);
        if (!group)
            return false;
        path.push_back(node);
        for (int i = 0; i < group->GetChildCount(); ++i)
        {
            if (HasCycle(group->GetChild(i).Get(), path))
                return true;
        }
        path.pop_back();
        return false;
    }
}

TEST(Node, GroupRefusesItselfOrAnAncestorAsAChild)
{
    // Each case builds a counted cycle in memory, writes it and breaks it
    // again: the stream lists the top group below itself.
    struct Case
    {
        const char* name;
        int depth; // groups in the cycle
    };
    const Case cases[] = {{"itself", 1}, {"its parent", 2}, {"its grandparent", 3}};
    for (const Case& c : cases)
    {
        std::vector<SmartPointer<Group>> groups;
        for (int i = 0; i < c.depth; ++i)
            groups.push_back(Named<Group>("g"));
        for (int i = 0; i < c.depth; ++i)
            groups[i]->AddChild(groups[(i + 1) % c.depth]);
        groups[0]->AddChild(Named<Node>("leaf"));
        Core::MemoryFile file;
        file.WriteObject(groups[0].Get());
        // Once the stream is written, removing the first group from the last breaks the loop in
        // memory so the counted references can fall to zero.
        groups.back()->RemoveChild(groups[0]);

        Core::MemoryFile reader(file.GetData(), file.GetSize());
        // Reading still returns a group but sets the error. Walking up to the topmost parent and
        // back down finds no loop, so the reader refused the child that would have closed it.
        SmartPointer<Group> loaded(dynamic_cast<Group*>(reader.ReadObject()));
        ASSERT_NE(nullptr, loaded.Get()) << c.name;
        EXPECT_TRUE(reader.HasError()) << c.name;
        const Node* top = loaded.Get();
        while (top->GetParent())
            top = top->GetParent();
        std::vector<const Node*> path;
        EXPECT_FALSE(HasCycle(top, path)) << c.name;
    }
}

TEST(Node, TruncatedGroupStreamKeepsWhatWasRead)
{
    SmartPointer<Group> root = Named<Group>("root");
    root->AddChild(Named<Node>("a"));
    root->AddChild(Named<Node>("b"));
    Core::MemoryFile file;
    file.WriteObject(root.Get());
    // Every cut shorter than the full stream is read, down to zero bytes.
    for (std::uint32_t cut = 0; cut < file.GetSize(); ++cut)
    {
        Core::MemoryFile reader(file.GetData(), cut);
        SmartPointer<Core::Object> loaded(reader.ReadObject());
        // Each cut sets the error, and any group returned holds no null child slots, so a child
        // that failed to read is never left in its list.
        EXPECT_TRUE(reader.HasError()) << cut;
        Group* group = dynamic_cast<Group*>(loaded.Get());
        for (int i = 0; group && i < group->GetChildCount(); ++i)
            EXPECT_NE(nullptr, group->GetChild(i).Get()) << cut;
    }
}

TEST(Node, FindNodeLooksAtItselfFirstThenDepthFirst)
{
    SmartPointer<Group> root = Named<Group>("x");
    SmartPointer<Group> first = Named<Group>("first");
    SmartPointer<Node> deep = Named<Node>("y");
    SmartPointer<Node> shallow = Named<Node>("y");
    SmartPointer<Node> sameAsRoot = Named<Node>("x");
    root->AddChild(first);
    first->AddChild(deep);
    root->AddChild(shallow);
    root->AddChild(sameAsRoot);

    // FindNode tests the node itself before its children, so the root named x wins over its child
    // x. It then walks depth first in child order, so the y under first is found before the
    // shallow y added later. Matching is case-sensitive, and a miss returns null.
    EXPECT_EQ(root.Get(), root->FindNode("x").Get());
    EXPECT_EQ(deep.Get(), root->FindNode("y").Get());
    EXPECT_EQ(nullptr, root->FindNode("Y").Get());
    EXPECT_EQ(nullptr, root->FindNode("none").Get());
    EXPECT_EQ(sameAsRoot.Get(), sameAsRoot->FindNode("x").Get());
}

TEST(Node, VisibilityAloneOrRecursive)
{
    SmartPointer<Group> root(LUMORA_NEW Group);
    SmartPointer<Group> middle(LUMORA_NEW Group);
    SmartPointer<Node> leaf(LUMORA_NEW Node);
    root->AddChild(middle);
    middle->AddChild(leaf);

    // The second argument passes the setting down the whole subtree; without it only the node
    // itself changes.
    root->SetVisible(false, false);
    EXPECT_FALSE(root->GetVisible());
    EXPECT_TRUE(middle->GetVisible());
    EXPECT_TRUE(leaf->GetVisible());
    root->SetVisible(false, true);
    EXPECT_FALSE(middle->GetVisible());
    EXPECT_FALSE(leaf->GetVisible());

    root->SetBoundingVolumeShown(true, false);
    EXPECT_FALSE(leaf->GetBoundingVolumeShown());
    root->SetBoundingVolumeShown(true, true);
    EXPECT_TRUE(middle->GetBoundingVolumeShown());
    EXPECT_TRUE(leaf->GetBoundingVolumeShown());
}

TEST(Node, ChildrenComeAndGo)
{
    SmartPointer<Group> group(LUMORA_NEW Group);
    SmartPointer<Node> child(LUMORA_NEW Node);
    SmartPointer<Node> stranger(LUMORA_NEW Node);
    // A null child is ignored and not counted.
    group->AddChild(SmartPointer<Node>());
    EXPECT_EQ(0, group->GetChildCount());

    group->AddChild(child);
    EXPECT_EQ(group.Get(), child->GetParent());
    // The group holds its own reference to the child, hence the count of 2; removing a node that
    // is not a child changes nothing.
    EXPECT_EQ(2, child->GetReferenceCount());
    group->RemoveChild(stranger);
    EXPECT_EQ(1, group->GetChildCount());

    group->RemoveChild(child);
    EXPECT_EQ(0, group->GetChildCount());
    // RemoveChild releases the group's reference but leaves the parent pointer as it was.
    EXPECT_EQ(1, child->GetReferenceCount());
    // The removed node still names the group.
    EXPECT_EQ(group.Get(), child->GetParent());

    group->AddChild(child);
    group->AddChild(stranger);
    // RemoveAllChildren releases every child's reference, leaving the test's pointer as the only
    // one.
    group->RemoveAllChildren();
    EXPECT_EQ(0, group->GetChildCount());
    EXPECT_EQ(1, stranger->GetReferenceCount());
}

TEST(Node, NestedTransformationGroupsMultiplyParentByLocal)
{
    SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
    SmartPointer<SceneGraph> scene(LUMORA_NEW SceneGraph(renderer.Get()));
    SmartPointer<TransformationGroup> outer(LUMORA_NEW TransformationGroup);
    SmartPointer<TransformationGroup> inner(LUMORA_NEW TransformationGroup);
    SmartPointer<Node> leaf(LUMORA_NEW Node);
    const Math::Matrix4x4 a = Math::Matrix4x4::Translation(10, 0, 0) * Math::Matrix4x4::RotationZ(90);
    const Math::Matrix4x4 b = Math::Matrix4x4::Translation(0, 5, 0) * Math::Matrix4x4::Scale(2, 2, 1);
    outer->SetTransformation(a);
    inner->SetTransformation(b);
    scene->AddChild(outer);
    outer->AddChild(inner);
    inner->AddChild(leaf);

    // A transformation group's world matrix is its parent's world matrix times its own: a for the
    // outer group and a * b for the inner. A plain node takes its parent's world matrix unchanged.
    scene->UpdateScene(0.016f);
    ExpectMatrix(a, outer->GetWorldMatrix());
    ExpectMatrix(a * b, inner->GetWorldMatrix());
    ExpectMatrix(a * b, inner->GetWorldTransformation());
    ExpectMatrix(a * b, leaf->GetWorldMatrix());
    scene.Reset();
}

TEST(Node, TransformationGroupWithoutParentReportsItsLocalMatrix)
{
    SmartPointer<TransformationGroup> group(LUMORA_NEW TransformationGroup);
    group->SetTransformation(Math::Matrix4x4::Translation(4, 5, 6));
    // Without a parent and without an update, the world transformation is just the local matrix.
    ExpectMatrix(Math::Matrix4x4::Translation(4, 5, 6), group->GetWorldTransformation());
}

TEST(Node, BoxesMergeFromTheLeavesToTheRootInOneUpdate)
{
    SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
    SmartPointer<SceneGraph> scene(LUMORA_NEW SceneGraph(renderer.Get()));
    SmartPointer<TransformationGroup> layer(LUMORA_NEW TransformationGroup);
    SmartPointer<TransformationGroup> object(LUMORA_NEW TransformationGroup);
    object->SetTransformation(Math::Matrix4x4::Translation(100, 0, 0));
    SmartPointer<TransformationGroup> deeper(LUMORA_NEW TransformationGroup);
    deeper->SetTransformation(Math::Matrix4x4::Translation(0, 50, 0));
    scene->AddChild(layer);
    layer->AddChild(object);
    object->AddChild(deeper);

    // One update carries the deepest box, local ±5 moved by 100 and 50, up through object and
    // layer to the scene, so its maximum corner sits at 105 and 55.
    scene->UpdateScene(0.0f);
    // The deepest box (100 ± 5, 50 ± 5) reached every level above it.
    for (Node* node : {static_cast<Node*>(object.Get()), static_cast<Node*>(layer.Get()),
                       static_cast<Node*>(scene.Get())})
    {
        const Math::BoundingBox& box = node->GetBoundingVolume().GetWorldBox();
        EXPECT_FLOAT_EQ(105.0f, box.corners[0].x);
        EXPECT_FLOAT_EQ(55.0f, box.corners[0].y);
    }
    // The layer's own box starts again from its local box every update.
    object->SetTransformation(Math::Matrix4x4());
    deeper->SetTransformation(Math::Matrix4x4());
    scene->UpdateScene(0.0f);
    // After the moves are cleared, the layer's box is back at the local 5, so the previous
    // update's 105 is not kept.
    EXPECT_FLOAT_EQ(5.0f, layer->GetBoundingVolume().GetWorldBox().corners[0].x);
    scene.Reset();
}

TEST(Node, UpdateRunsCallbacksTopDown)
{
    SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
    SmartPointer<SceneGraph> scene(LUMORA_NEW SceneGraph(renderer.Get()));
    scene->SetName("scene");
    SmartPointer<Group> a = Named<Group>("a");
    SmartPointer<Node> b = Named<Node>("b");
    SmartPointer<Node> c = Named<Node>("c");
    scene->AddChild(a);
    a->AddChild(b);
    scene->AddChild(c);
    for (Node* node : {static_cast<Node*>(scene.Get()), static_cast<Node*>(a.Get()), b.Get(), c.Get()})
        node->SetUpdateCallback(&RecordVisit);
    s_Visits.clear();
    scene->UpdateScene(0.5f);
    // Callbacks run in pre-order: each node before its children, and children in the order they
    // were added.
    EXPECT_EQ((std::vector<std::string>{"scene", "a", "b", "c"}), s_Visits);
    scene.Reset();
}

namespace
{
    // The same recording scene as DrawableTest, used here to read back the order of queued
    // entries.
    class RenderPass : public SceneTest::RecordingScene
    {
    };
}

TEST_F(RenderPass, DepthFirstWithEachGroupBeforeItsChildren)
{
    // a (hidden) holds a1 (holding a1x), a2 and a line; b follows a.
    std::vector<std::pair<std::string, SmartPointer<TransformationGroup>>> groups;
    for (const char* name : {"a", "a1", "a1x", "a2", "b"})
    {
        SmartPointer<TransformationGroup> group = Named<TransformationGroup>(name);
        // Each group shows its box, so each queues one box entry that can be traced back to it
        // through its mesh.
        group->SetBoundingVolumeShown(true, false);
        groups.emplace_back(name, group);
    }
    SmartPointer<Lines> lines(LUMORA_NEW Lines);
    lines->AddLine(Math::Vector3D(0, 0, 0), Math::Vector3D(1, 0, 0));
    groups[1].second->AddChild(groups[2].second);
    groups[0].second->AddChild(groups[1].second);
    groups[0].second->AddChild(groups[3].second);
    groups[0].second->AddChild(lines);
    scene->AddChild(groups[0].second);
    scene->AddChild(groups[4].second);
    // A group's visible flag does not stop the walk.
    groups[0].second->SetVisible(false, false);

    scene->UpdateScene(0.0f);
    scene->Collect(nullptr);

    std::vector<std::string> order;
    // Entries are matched to their sources by pointer: the lines by their vertex array, and each
    // group by its bounding volume mesh.
    for (const RenderEntry& entry : Queue().GetBlendedEntries())
    {
        if (entry.vertexArray == &lines->GetPoints()[0].x)
            order.push_back("lines");
        for (const auto& group : groups)
            if (entry.mesh.Get() == group.second->GetBoundingVolume().GetMesh().Get())
                order.push_back(group.first);
    }
    // Groups come before their children, depth first in child order, and a is still queued with
    // its whole subtree even though it is hidden.
    EXPECT_EQ((std::vector<std::string>{"a", "a1", "a1x", "a2", "lines", "b"}), order);
}

TEST(Node, ControllersFollowTheirNode)
{
    SmartPointer<Group> group(LUMORA_NEW Group);
    SmartPointer<CountingController> controller(LUMORA_NEW CountingController);
    group->AddController(controller);
    // Adding a controller sets its node to the group, and UpdateControllers calls its Update once.
    EXPECT_EQ(group.Get(), controller->GetNode());
    group->UpdateControllers(0.1f);
    EXPECT_EQ(1, controller->updates);

    SmartPointer<Group> copy(static_cast<Group*>(group->Clone()));
    // The clone carries one controller. Once the group's last pointer goes, the controller's node
    // is null.
    EXPECT_EQ(1, copy->GetControllerCount());
    group.Reset();
    EXPECT_EQ(nullptr, controller->GetNode());
}

TEST(Node, GroupCloneHoldsChildClonesNamingTheClone)
{
    SmartPointer<Group> group = Named<Group>("g");
    SmartPointer<Node> first = Named<Node>("1");
    SmartPointer<TransformationGroup> second = Named<TransformationGroup>("2");
    second->SetTransformation(Math::Matrix4x4::Translation(3, 0, 0));
    group->AddChild(first);
    group->AddChild(second);

    // Clone copies the name and replaces each child with a clone whose parent is the new group.
    // The clones keep their names and transformation, and each copied node gets a new effect and
    // its own debug mesh.
    SmartPointer<Group> copy(static_cast<Group*>(group->Clone()));
    ASSERT_EQ(2, copy->GetChildCount());
    EXPECT_EQ("g", copy->GetName().ToStdString());
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_NE(group->GetChild(i).Get(), copy->GetChild(i).Get());
        EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
        EXPECT_EQ(group->GetChild(i)->GetName(), copy->GetChild(i)->GetName());
    }
    auto* copiedSecond = dynamic_cast<TransformationGroup*>(copy->GetChild(1).Get());
    ASSERT_NE(nullptr, copiedSecond);
    ExpectMatrix(Math::Matrix4x4::Translation(3, 0, 0), copiedSecond->GetTransformation());
    EXPECT_NE(second->GetEffect().Get(), copiedSecond->GetEffect().Get());
    EXPECT_NE(nullptr, copiedSecond->GetEffect().Get());
    // The debug mesh is the node's own.
    EXPECT_NE(first->GetBoundingVolume().GetMesh().Get(), copy->GetChild(0)->GetBoundingVolume().GetMesh().Get());
}

TEST(Node, NodeCloneKeepsTheParentPointerWithoutJoining)
{
    SmartPointer<Group> group(LUMORA_NEW Group);
    SmartPointer<Node> child(LUMORA_NEW Node);
    group->AddChild(child);
    // Cloning a node on its own copies its parent pointer, but the parent does not gain the clone
    // as a child.
    SmartPointer<Node> copy(static_cast<Node*>(child->Clone()));
    EXPECT_EQ(group.Get(), copy->GetParent());
    EXPECT_EQ(1, group->GetChildCount());
}

TEST(SceneGraph, IsTheCurrentOneAndWritesNothing)
{
    SmartPointer<Testing::RecordingRenderer> renderer(LUMORA_NEW Testing::RecordingRenderer);
    SmartPointer<SceneGraph> scene(LUMORA_NEW SceneGraph(renderer.Get()));
    // Constructing a scene graph makes it the current one and makes its queue, bound to the given
    // renderer, the global render queue.
    EXPECT_EQ(scene.Get(), GetCurrentSceneGraph());
    EXPECT_EQ(&scene->GetQueue(), GetRenderQueue());
    EXPECT_EQ(renderer.Get(), GetRenderQueue()->GetRenderer());
    // A scene graph is node type 5 but reports the Group class name, and it writes no bytes even
    // with a child.
    EXPECT_EQ(5, scene->GetNodeType());
    EXPECT_EQ(std::string("Engine::Group"), scene->GetClassName());
    EXPECT_NE(nullptr, scene->GetEffect().Get());
    scene->AddChild(SmartPointer<Node>(LUMORA_NEW Node));
    EXPECT_EQ(0u, StreamedBytes(scene.Get()));

    // A newer scene graph becomes current until the older one runs UpdateScene, which makes the
    // older one current again.
    SmartPointer<SceneGraph> second(LUMORA_NEW SceneGraph(renderer.Get()));
    EXPECT_EQ(second.Get(), GetCurrentSceneGraph());
    scene->UpdateScene(0.0f);
    EXPECT_EQ(scene.Get(), GetCurrentSceneGraph());

    scene->viewportCount = 2;
    scene->currentViewportIndex = 1;
    // Cloning makes the copy current, with its own queue on the same renderer, the viewport fields
    // and children copied, and a new effect.
    SmartPointer<SceneGraph> copy(static_cast<SceneGraph*>(scene->Clone()));
    EXPECT_EQ(copy.Get(), GetCurrentSceneGraph());
    EXPECT_EQ(&copy->GetQueue(), GetRenderQueue());
    EXPECT_EQ(renderer.Get(), copy->GetQueue().GetRenderer());
    EXPECT_EQ(2, copy->viewportCount);
    EXPECT_EQ(1, copy->currentViewportIndex);
    EXPECT_EQ(1, copy->GetChildCount());
    EXPECT_NE(scene->GetEffect().Get(), copy->GetEffect().Get());
    copy.Reset();
    second.Reset();
    scene.Reset();
}
