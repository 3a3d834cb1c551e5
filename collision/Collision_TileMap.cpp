#include "Collision_TileMap.h"

#include "Collision_DynamicObject.h"
#include "Core_File.h"

namespace Collision2D
{

TileMap::TileMap() : m_RunningId(g_TileMapRunningId++)
{
    m_Kind = KindTileMap;
}

TileMap::TileMap(const TileMap& source)
    : MainCollisionObject(source), m_CurrentBoundingRectangle(source.m_CurrentBoundingRectangle),
      m_RunningId(g_TileMapRunningId++), m_BoundingRectangle(source.m_BoundingRectangle),
      m_Position(source.m_Position), m_Center(source.m_Center), m_ZCollision(source.m_ZCollision),
      m_Dimension(source.m_Dimension), m_Width(source.m_Width), m_Height(source.m_Height), m_Rows(source.m_Rows),
      m_Columns(source.m_Columns), m_TileCount(source.m_TileCount)
{
}

TileMap::~TileMap() = default;

void TileMap::PushToScript(lua_State* state)
{
    PushPointerToScript(state, this, "CollisionTileMap");
}

TileMap* TileMap::Clone() const
{
    return LUMORA_NEW TileMap(*this);
}

void TileMap::SetPosition(const Math::Vector2D& position)
{
    m_Position = position - m_Center;
}

void TileMap::SetCenter(const Math::Vector2D& centre)
{
    m_Position = m_Position + m_Center - centre;
    m_Center = centre;
}

void TileMap::Update(float /*dt*/)
{
    m_CurrentBoundingRectangle.top = m_BoundingRectangle.top + m_Position.y;
    m_CurrentBoundingRectangle.bottom = m_BoundingRectangle.bottom + m_Position.y;
    m_CurrentBoundingRectangle.left = m_BoundingRectangle.left + m_Position.x;
    m_CurrentBoundingRectangle.right = m_BoundingRectangle.right + m_Position.x;
}

void TileMap::TestDynamicObject(DynamicObject& /*object*/, uint8_t /*layerIndex*/)
{
    // A map without cells meets nothing.
}

void TileMap::Save(Core::File& file) const
{
    SaveHeader(file);
    file.WriteValue(g_TileMapRunningId);
    file.WriteValue(m_RunningId);
    m_BoundingRectangle.Save(file);
    m_Position.Write(file);
    file.WriteValue(m_ZCollision);
    file.WriteValue(m_Dimension);
    file.WriteValue(m_Width);
    file.WriteValue(m_Height);
    file.WriteValue(m_Rows);
    file.WriteValue(m_Columns);
    file.WriteValue(m_TileCount);
}

void TileMap::Load(Core::File& file)
{
    LoadHeader(file);
    file.ReadValue(g_TileMapRunningId);
    file.ReadValue(m_RunningId);
    m_BoundingRectangle.Load(file);
    m_Position.Read(file);
    file.ReadValue(m_ZCollision);
    file.ReadValue(m_Dimension);
    file.ReadValue(m_Width);
    file.ReadValue(m_Height);
    file.ReadValue(m_Rows);
    file.ReadValue(m_Columns);
    file.ReadValue(m_TileCount);
    // Tiles and cells follow in the stream of a map that has them; this
    // build reads only maps without any.
    if (m_TileCount != 0 || (m_Rows != 0 && m_Columns != 0))
        file.SetError();
}

} // namespace Collision2D
