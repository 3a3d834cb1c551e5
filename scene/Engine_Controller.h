#pragma once
// Something attached to one scene node and stepped with it at every update.
// The engine defines no concrete controller; a node clones its controllers
// with itself and detaches them when it goes.
#include "Core_Object.h"

namespace Engine
{
    class Node;

    class Controller : public Core::Object
    {
    public:
        Controller();
        Controller(const Controller& other);
        ~Controller() override;

        // Stores the node (not owned; null detaches), then OnNodeChanged.
        void SetNode(Node* node);
        Node* GetNode() const { return m_Node; }

        virtual void OnNodeChanged();
        virtual void Update(float seconds) = 0;

    private:
        Node* m_Node;
    };
}
