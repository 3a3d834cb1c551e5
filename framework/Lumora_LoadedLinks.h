#pragma once
// The links between game objects and layers that a stream restores, checked
// once the stream has delivered all of them.
//
// A game object names the objects mounted on it, the object carrying it and
// its layer with plain pointers, and its carrier and layer name it back: a
// carrier lists each object it carries, a layer holds each object naming it.
// Destruction relies on that (an object leaving unlinks itself from both
// sides), and so does every walk up or down a mount chain. A stream, though,
// may be damaged or hostile, and it delivers the two sides of a link at
// different times: an object can name a carrier whose list has not been read
// yet.
//
// So every GameObject::Load and Layer::Load opens a Scope. The scopes nest
// (loading an object reads its layer, which reads its other objects, ...);
// when the outermost one closes, every object and layer loaded inside it is
// complete, and their links are checked together:
// - a carrier is kept when it is not the object itself, lists the object and
//   does not, up its own chain, lead back to the object;
// - a mounted object is kept when it names this object as its carrier;
// - a layer is kept when it holds the object;
// - a layer lets go of the objects that name another layer, and of live
//   entries filed under an id that is not the object's own;
// then each layer attaches the scene nodes of its live objects.
// A stream written by Save passes unchanged.

#include <cstddef>

namespace Lumora
{

class GameObject;
class Layer;

class LoadedLinks
{
public:
    class Scope
    {
    public:
        explicit Scope(GameObject* object);
        explicit Scope(Layer* layer);
        // The outermost scope checks the links of everything loaded inside it.
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

    // Whether a load is in progress (a scope is open).
    static bool IsLoading();

private:
    static void Check();
};

} // namespace Lumora
