#pragma once
// A set of pointers, each with a small number, for the step's scratch
// membership tests ("unless already there"). Open addressing over storage
// that is kept from step to step: clearing only moves to a new generation,
// so a step that does not hold more pointers than an earlier one allocates
// nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Physics2D
{

class PointerSet
{
public:
    static constexpr std::uint32_t Missing = 0xFFFFFFFFu;

    // Empties the set; the storage stays.
    void Clear()
    {
        m_Count = 0;
        if (++m_Generation == 0)
        {
            // The generation wrapped: old slots could look current.
            for (Slot& slot : m_Slots)
                slot.generation = 0;
            m_Generation = 1;
        }
    }

    // Adds the pointer with the value unless it is there. True when added.
    bool Insert(const void* key, std::uint32_t value = 0)
    {
        if ((m_Count + 1) * 2 > m_Slots.size())
            Grow();
        Slot& slot = Find(key);
        if (slot.generation == m_Generation)
            return false;
        slot.key = key;
        slot.value = value;
        slot.generation = m_Generation;
        ++m_Count;
        return true;
    }

    bool Contains(const void* key) const
    {
        return !m_Slots.empty() && const_cast<PointerSet*>(this)->Find(key).generation == m_Generation;
    }

    // The value stored with the pointer, or Missing.
    std::uint32_t Lookup(const void* key) const
    {
        if (m_Slots.empty())
            return Missing;
        const Slot& slot = const_cast<PointerSet*>(this)->Find(key);
        return slot.generation == m_Generation ? slot.value : Missing;
    }

    std::size_t Size() const { return m_Count; }

private:
    struct Slot
    {
        const void* key = nullptr;
        std::uint32_t value = 0;
        std::uint32_t generation = 0;
    };

    static std::size_t Hash(const void* key)
    {
        std::uint64_t bits = reinterpret_cast<std::uintptr_t>(key);
        bits ^= bits >> 29;
        bits *= 0xBF58476D1CE4E5B9ull;
        bits ^= bits >> 32;
        return static_cast<std::size_t>(bits);
    }

    // The slot holding the key in this generation, or the free slot where it
    // would go.
    Slot& Find(const void* key)
    {
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t i = Hash(key) & mask;; i = (i + 1) & mask)
        {
            Slot& slot = m_Slots[i];
            if (slot.generation != m_Generation || slot.key == key)
                return slot;
        }
    }

    void Grow()
    {
        std::vector<Slot> old;
        old.swap(m_Slots);
        m_Slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
        const std::uint32_t generation = m_Generation;
        m_Generation = 1;
        m_Count = 0;
        for (const Slot& slot : old)
            if (slot.generation == generation)
            {
                Slot& target = Find(slot.key);
                target = slot;
                target.generation = m_Generation;
                ++m_Count;
            }
    }

    std::vector<Slot> m_Slots;
    std::size_t m_Count = 0;
    std::uint32_t m_Generation = 1;
};

} // namespace Physics2D
