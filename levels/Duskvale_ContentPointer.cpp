#include "Duskvale_ContentPointer.h"

namespace Duskvale
{

namespace
{
// Zero before any constructor runs (constant initialisation), so content
// units may enter the list during static initialisation in any order.
ContentPointerBase* g_First = nullptr;
} // namespace

ContentPointerBase::ContentPointerBase() : m_Next(g_First), m_Previous(nullptr)
{
    if (g_First != nullptr)
        g_First->m_Previous = this;
    g_First = this;
}

ContentPointerBase::~ContentPointerBase()
{
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        g_First = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
}

void ContentPointerBase::ResetAll()
{
    for (ContentPointerBase* slot = g_First; slot != nullptr; slot = slot->m_Next)
        slot->Clear();
}

std::size_t ContentPointerBase::CountAll()
{
    std::size_t count = 0;
    for (const ContentPointerBase* slot = g_First; slot != nullptr; slot = slot->m_Next)
        ++count;
    return count;
}

std::size_t ContentPointerBase::CountHeld()
{
    std::size_t count = 0;
    for (const ContentPointerBase* slot = g_First; slot != nullptr; slot = slot->m_Next)
        count += slot->Held() ? 1 : 0;
    return count;
}

} // namespace Duskvale
