// stablelist.h: a list whose elements never move.
//
// The run keeps its decoded statements and compiled expressions in lists
// that grow while it runs, and points straight at their elements from
// elsewhere (a statement at the one that runs after it, a statement at its
// expression), so that running them needs no index arithmetic. The
// elements live in chunks that are never reallocated.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <typename T, size_t kChunk = 256>
class CStableList {
public:
    T& operator[](size_t i) { return m_chunks[i / kChunk][i % kChunk]; }
    const T& operator[](size_t i) const { return m_chunks[i / kChunk][i % kChunk]; }
    size_t size() const { return m_size; }
    T& push_back(const T& value) {
        if (m_size == m_chunks.size() * kChunk) m_chunks.push_back(std::make_unique<T[]>(kChunk));
        T& slot = (*this)[m_size++];
        slot = value;
        return slot;
    }
    // The chunk stays, for the next push.
    void pop_back() { --m_size; }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    size_t m_size = 0;
};
