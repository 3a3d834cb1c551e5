/*
 * Holds the head of the ContentTable list. Each constructor pushes its table onto the front, so
 * First() returns the most recently constructed table.
 */
#include "Duskvale_ContentRows.h"

namespace Duskvale
{

namespace
{
const ContentTable* g_FirstTable = nullptr;
} // namespace

ContentTable::ContentTable(std::uint32_t tableKind, std::uint32_t tableLayer, const LayerRows& tableRows)
    : kind(tableKind), layer(tableLayer), rows(tableRows), m_Next(g_FirstTable)
{
    g_FirstTable = this;
}

const ContentTable* ContentTable::First()
{
    return g_FirstTable;
}

} // namespace Duskvale
