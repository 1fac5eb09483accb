#pragma once

// Bulk storage for the atoms' bond lists and polyhedra. A rebuild of a large crystal makes one bond list per atom
// and a polyhedron per centre, hundreds of thousands of small records: allocated one by one they cost more than
// the search that finds them. A structure record owns one store; the rebuild takes its lists and polyhedra from
// it, and the store's memory is used again by the next rebuild instead of being given back and asked for anew.
//
// Every block the store hands out, and every bond list or polyhedron made on the heap, starts with a
// ListBlockHeader naming its store (null for the heap), so that the code that frees one list or polyhedron
// needs nothing but the block. A store counts its live blocks: when the last one goes it starts again from the
// beginning of its memory, and it deletes itself when its owner has let it go and no block is left.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CListStore;

struct alignas(16) ListBlockHeader {
    CListStore* store = nullptr; // null: a heap block of its own
    // Bond lists: room for this many indices (polyhedra leave it 0).
    int32_t capacity = 0;
    int32_t reserved = 0;
};

class CListStore {
public:
    CListStore(const CListStore&) = delete;
    CListStore& operator=(const CListStore&) = delete;

    // A block of `bytes` (a ListBlockHeader naming this store, then the payload), aligned to 16 bytes.
    ListBlockHeader* Allocate(size_t bytes);
    // One block given up. Its memory is reused once every block of the store has gone.
    void Release();

    int LiveBlocks() const { return live_; }
    // Memory held in chunks, used or not.
    size_t ReservedBytes() const;
    // Makes sure the next `bytes` come from one chunk: a caller that knows what it will ask for avoids the
    // chunks made on the way as the store grows.
    void Reserve(size_t bytes);

private:
    friend class CListStoreHandle;
    CListStore() = default;
    ~CListStore() = default;

    void Rewind();

    struct ChunkDeleter {
        void operator()(std::byte* memory) const noexcept;
    };
    struct Chunk {
        std::unique_ptr<std::byte[], ChunkDeleter> memory;
        size_t size = 0;
    };
    std::vector<Chunk> chunks_;
    size_t used_ = 0; // in the last chunk
    size_t usedBefore_ = 0; // in the chunks before it
    size_t nextChunk_ = 0; // size of the next chunk to make
    int live_ = 0;
    bool owned_ = true;
};

// The owner's hold on a store, made when first needed. A copy of a record starts without one; moving hands
// the store over with the blocks that came from it.
class CListStoreHandle {
public:
    CListStoreHandle() = default;
    CListStoreHandle(const CListStoreHandle&) = delete;
    CListStoreHandle& operator=(const CListStoreHandle&) = delete;
    ~CListStoreHandle();

    void Swap(CListStoreHandle& other) noexcept { std::swap(store_, other.store_); }
    CListStore* Get();
    const CListStore* Peek() const { return store_; }

private:
    CListStore* store_ = nullptr;
};

// The header in front of a bond list or polyhedron payload, and the payload behind a header.
inline ListBlockHeader* HeaderOf(void* payload)
{
    return static_cast<ListBlockHeader*>(payload) - 1;
}
inline const ListBlockHeader* HeaderOf(const void* payload)
{
    return static_cast<const ListBlockHeader*>(payload) - 1;
}
template <class T> T* PayloadOf(ListBlockHeader* header)
{
    return reinterpret_cast<T*>(header + 1);
}

// A block of `bytes` (header included) from the store, or from the heap when the store is null.
ListBlockHeader* NewListBlock(CListStore* store, size_t bytes);
// Gives a block back to its store or to the heap.
void FreeListBlock(ListBlockHeader* header);
