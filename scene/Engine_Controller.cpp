#include "Engine_Controller.h"

Engine::Controller::Controller() : m_Node(nullptr)
{
}

// A copy starts detached: the node that clones it attaches it.
Engine::Controller::Controller(const Controller& other) : Core::Object(other), m_Node(nullptr)
{
}

Engine::Controller::~Controller()
{
}

void Engine::Controller::SetNode(Node* node)
{
    m_Node = node;
    OnNodeChanged();
}

void Engine::Controller::OnNodeChanged()
{
}
