/*
 * Turns the point list into one render-queue entry. Update only copies the parent's world matrix,
 * and Collect and RenderRecursive both just call Render.
 */
#include "Engine_LineSet.h"
#include "Engine_Group.h"
#include "Engine_RenderQueue.h"
#include "Renderer_State.h"

Engine::LineSet::LineSet() : m_Color(Renderer::g_DefaultColor), m_Opacity(1.0f)
{
}

Engine::LineSet::~LineSet()
{
}

void Engine::LineSet::Update(float)
{
    m_WorldTransformation = GetParentWorldMatrix();
}

void Engine::LineSet::Collect(Math::Frustum*)
{
    Render();
}

void Engine::LineSet::RenderRecursive()
{
    Render();
}

void Engine::LineSet::Render()
{
    if (!m_Visible || m_Points.empty())
        return;
    RenderEntry entry;
    // The points are read as one run of floats, three per point, as Mesh's static assert requires.
    // elementCount counts points, so 4 points draw 2 segments.
    entry.vertexArray = &m_Points[0].x;
    entry.elementCount = std::int32_t(m_Points.size());
    entry.primitiveType = Renderer::PrimitiveLines;
    entry.worldMatrix = m_WorldTransformation;
    entry.color = Math::Color(m_Color.r, m_Color.g, m_Color.b, m_Opacity);
    entry.screenSpace = m_ScreenSpace;
    SubmitToRenderQueue(entry);
}
