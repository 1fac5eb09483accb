// Bond lists and polyhedra kept in a structure's stores, and the mapped memory behind large arrays: what a
// rebuild leaves where, what survives a hand-over or a copy, and when memory is used again.
#include "crystal_fixture.h"
#include "model/bulk_memory.h"
#include "model/list_store.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/rebuild_pipeline.h"

#include <cstring>
#include <memory>
#include <vector>

using namespace crystal_fixture;

namespace {

// Rutile over 3 x 3 x 3 cells: TiO6 octahedra, every atom bonded.
void BuildRutile(StructureRec& s)
{
    MakeCrystal(s, {4.594f, 4.594f, 2.959f, 90, 90, 90}, "P 42/m n m",
        {{"Ti1", "Ti", 0, 0, 0}, {"O1", "O", 0.3049f, 0.3049f, 0}});
    // Both Ti-O distances in this cell, about 1.95 and 1.98, lie between Bmin and Bmax, so each Ti
    // inside the range finds its six O.
    BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
    spec.elementFrom = QNTypes::CQNElement(QStringLiteral("Ti"));
    spec.elementTo = QNTypes::CQNElement(QStringLiteral("O"));
    spec.Bmin = 1.8f;
    spec.Bmax = 2.1f;
    const float range[6] = {0, 3, 0, 3, 0, 3};
    std::copy(range, range + 6, s.range);
    s.awaitingFirstPlot = 0;
    PlotStructure(&s, QStringLiteral("test"), false, true, false, true, false);
}

// Holds the lists by value, indexed by atom, then face, then vertex, so it stays valid after the
// structure has rebuilt or freed its own.
struct Snapshot {
    std::vector<std::vector<int32_t>> bonds;
    std::vector<std::vector<std::vector<int32_t>>> faces;
};

Snapshot Take(const StructureRec& s)
{
    Snapshot shot;
    for (int i = 0; i < s.numAtoms; ++i) {
        const AtomRec& atom = s.atoms[i];
        shot.bonds.emplace_back(atom.bonds, atom.bonds + atom.numBonds);
        std::vector<std::vector<int32_t>> faces;
        // An atom without a polyhedron still adds an empty entry, which keeps the index in faces
        // equal to the atom index.
        for (int f = 0; atom.polyPtr && f < atom.polyPtr->nFaces; ++f) {
            const PolyFaceRec& face = atom.polyPtr->Faces()[f];
            faces.emplace_back(face.vertices, face.vertices + face.numVertices);
        }
        shot.faces.push_back(faces);
    }
    return shot;
}

void ExpectSame(const Snapshot& a, const Snapshot& b)
{
    EXPECT_EQ(a.bonds, b.bonds);
    EXPECT_EQ(a.faces, b.faces);
}

// How many of the atoms' lists and polyhedra come from each store.
void CountOrigins(StructureRec& s, int& bondsInStore, int& polyhedraInStore, int& polyhedra)
{
    // The counts start from zero here, so callers may pass the same variables again. Each pointer
    // is tested before HeaderOf looks for the block header that belongs to it.
    bondsInStore = polyhedraInStore = polyhedra = 0;
    for (int i = 0; i < s.numAtoms; ++i) {
        const AtomRec& atom = s.atoms[i];
        bondsInStore += atom.bonds && HeaderOf(atom.bonds)->store == s.BondListStore();
        polyhedra += atom.polyPtr != nullptr;
        polyhedraInStore += atom.polyPtr && HeaderOf(atom.polyPtr)->store == s.PolyhedronStore();
    }
}

TEST(BulkStorage, ARebuildKeepsEveryListInTheStoresAndReusesThemNextTime)
{
    StructureRec s;
    BuildRutile(s);
    int bondsInStore = 0, polyhedraInStore = 0, polyhedra = 0;
    CountOrigins(s, bondsInStore, polyhedraInStore, polyhedra);
    int bonded = 0;
    for (int i = 0; i < s.numAtoms; ++i)
        bonded += s.atoms[i].numBonds > 0;
    // Makes sure there is something to count; with no polyhedra the equalities below would hold as
    // 0 == 0.
    ASSERT_GT(polyhedra, 50);
    EXPECT_EQ(bondsInStore, bonded);
    EXPECT_EQ(polyhedraInStore, polyhedra);
    // One live block per bonded atom: no list left over from building is still held.
    EXPECT_EQ(s.BondListStore()->LiveBlocks(), bonded);
    EXPECT_EQ(s.PolyhedronStore()->LiveBlocks(), polyhedra);
    // Ti in octahedra, O in triangles of three Ti.
    for (int i = 0; i < s.numAtoms; ++i) {
        if (const PolyhedronRec* poly = s.atoms[i].polyPtr) {
            // Site 0 is Ti1, the first site handed to MakeCrystal. An octahedron has 8 faces, a
            // triangle just one.
            EXPECT_EQ(poly->nFaces, s.atoms[i].site == 0 ? 8 : 1);
        }
    }

    const Snapshot first = Take(s);
    const size_t bondBytes = s.BondListStore()->ReservedBytes();
    const size_t polyBytes = s.PolyhedronStore()->ReservedBytes();
    // The same arguments as in BuildRutile, so the result must match list by list. Reserved memory
    // can stay level only if the old blocks are released before the new ones are made; otherwise
    // the store would have to hold both sets.
    PlotStructure(&s, QStringLiteral("test"), false, true, false, true, false);
    ExpectSame(first, Take(s));
    EXPECT_EQ(s.BondListStore()->ReservedBytes(), bondBytes) << "the second rebuild fills the first one's memory";
    EXPECT_EQ(s.PolyhedronStore()->ReservedBytes(), polyBytes);
    // Remaking the polyhedra alone reuses their store while the bond lists stay in theirs.
    DefinePolyhedra(&s);
    EXPECT_EQ(s.PolyhedronStore()->ReservedBytes(), polyBytes);
    EXPECT_EQ(s.PolyhedronStore()->LiveBlocks(), polyhedra);
    ExpectSame(first, Take(s));
}

TEST(BulkStorage, ListsFromAStoreSurviveHandOverCopiesAndEdits)
{
    // Declared outside the inner scope so that the source is destroyed before the lists are
    // compared.
    StructureRec taker;
    Snapshot expected;
    {
        StructureRec source;
        BuildRutile(source);
        expected = Take(source);
        taker.TakeFrom(source);
    }
    ExpectSame(expected, Take(taker));
    int bondsInStore = 0, polyhedraInStore = 0, polyhedra = 0;
    CountOrigins(taker, bondsInStore, polyhedraInStore, polyhedra);
    EXPECT_GT(bondsInStore, 0) << "the stores travel with the atoms";
    EXPECT_EQ(polyhedraInStore, polyhedra);

    StructureRec copy(&taker);
    ExpectSame(expected, Take(copy));
    EXPECT_NE(copy.BondListStore(), taker.BondListStore());
    CountOrigins(copy, bondsInStore, polyhedraInStore, polyhedra);
    EXPECT_EQ(polyhedraInStore, polyhedra) << "a copy's lists come from its own stores";
    // Emptying the original shows that the copy shares no list memory with it.
    taker.Reset(false);
    ExpectSame(expected, Take(copy));

    // Edits of single lists: a list that grows leaves the store, one that empties is gone.
    AtomRec& atom = copy.atoms[0];
    // Taken before the edit, because growing the list replaces the array that atom.bonds points
    // to.
    std::vector<int32_t> bonds(atom.bonds, atom.bonds + atom.numBonds);
    ASSERT_FALSE(bonds.empty());
    AddBondToAtom(atom, 9999);
    bonds.push_back(9999);
    EXPECT_EQ(std::vector<int32_t>(atom.bonds, atom.bonds + atom.numBonds), bonds);
    EXPECT_EQ(HeaderOf(atom.bonds)->store, nullptr);
    AtomRec& other = copy.atoms[1];
    ASSERT_NE(other.bonds, nullptr);
    // Reads bonds[0] afresh on each turn, as a removal changes the list; the last one must leave a
    // null pointer and not an empty block.
    while (other.numBonds > 0)
        ASSERT_TRUE(RemoveBondFromAtom(other, other.bonds[0]));
    EXPECT_EQ(other.bonds, nullptr);
}

TEST(BulkStorage, AStoreStartsAgainOnlyWhenNoBlockIsLeftAndOutlivesItsOwnerForItsBlocks)
{
    // These two outlive the handle below, so their blocks are still in use when the store loses
    // its owner.
    ListBlockHeader* kept = nullptr;
    ListBlockHeader* reused = nullptr;
    {
        CListStoreHandle handle;
        CListStore* store = handle.Get();
        // The size includes the header, as the fill of the 64-byte block below shows. 100 is not a
        // multiple of 8, so b is aligned only if the store pads between blocks.
        ListBlockHeader* a = store->Allocate(100);
        ListBlockHeader* b = store->Allocate(40);
        EXPECT_EQ(a->store, store);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(ListBlockHeader), 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % alignof(ListBlockHeader), 0u);
        FreeListBlock(a);
        ListBlockHeader* c = store->Allocate(100);
        EXPECT_NE(c, a) << "memory of a freed block stays while others live";
        // The live count has gone 2, 1, 2 and drops to 0 with these two releases, which is what
        // lets the next block take the place of a.
        FreeListBlock(b);
        FreeListBlock(c);
        EXPECT_EQ(store->LiveBlocks(), 0);
        reused = store->Allocate(100);
        EXPECT_EQ(reused, a) << "with none left the store starts from the beginning";
        kept = store->Allocate(64);
        std::memset(PayloadOf<std::byte>(kept), 0x5A, 64 - sizeof(ListBlockHeader));
    }
    // The owner has gone; the block still works and its release ends the store.
    EXPECT_EQ(PayloadOf<unsigned char>(kept)[0], 0x5A);
    EXPECT_EQ(kept->store->LiveBlocks(), 2);
    // The store pointer is saved first, since the header of kept cannot be read once its block is
    // freed. One block remains after that; when it goes too, orphan must not be used any more.
    CListStore* orphan = kept->store;
    FreeListBlock(kept);
    EXPECT_EQ(orphan->LiveBlocks(), 1);
    FreeListBlock(reused);
    FreeListBlock(nullptr);
}

// The head and faces of a polyhedron come from the store; each face's vertex list is an array of its own, which
// can be given up and replaced alone.
TEST(BulkStorage, PolyhedraGiveEachFaceAVertexListOfItsOwn)
{
    CListStoreHandle handle;
    // One vertex count per face. The 0 gives a face with a null list, and the other lists start
    // filled with zeros.
    const int32_t sizes[3] = {3, 0, 4};
    PolyhedronRec* poly = NewPolyhedron(3, sizes, handle.Get());
    ASSERT_EQ(poly->nFaces, 3);
    EXPECT_EQ(poly->Faces()[1].vertices, nullptr);
    EXPECT_EQ(poly->Faces()[0].numVertices, 3);
    EXPECT_EQ(poly->Faces()[2].numVertices, 4);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(poly->Faces()[2].vertices[v], 0);
    // Vertex lists are released with delete[], so a replacement has to come from new[]. This one
    // has three entries again, so numVertices can stay; the list for face 1 needs its count set.
    delete[] poly->Faces()[0].vertices;
    poly->Faces()[0].vertices = new int32_t[3]{7, 8, 9};
    // A list made apart from the block, as the document reader makes them.
    poly->Faces()[1].vertices = new int32_t[2]{5, 6};
    poly->Faces()[1].numVertices = 2;
    // Copied without a store, so its header names none and it does not count among the live blocks
    // of the handle. Freeing the original therefore brings that count to 0 while the copy is still
    // whole.
    PolyhedronRec* copy = CopyPolyhedron(poly);
    EXPECT_EQ(HeaderOf(copy)->store, nullptr);
    EXPECT_EQ(std::vector<int32_t>(copy->Faces()[0].vertices, copy->Faces()[0].vertices + 3),
        (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(
        std::vector<int32_t>(copy->Faces()[1].vertices, copy->Faces()[1].vertices + 2), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(copy->Faces()[2].numVertices, 4);
    FreePolyhedron(poly);
    EXPECT_EQ(handle.Get()->LiveBlocks(), 0);
    FreePolyhedron(copy);
}

TEST(BulkStorage, FreedMappingsServeTheNextRequestOfTheirSize)
{
    // Drops mappings kept from earlier work, so that the reuse below can come only from the block
    // freed here.
    TrimBulkMemory();
    constexpr size_t kLarge = size_t(8) << 20;
    auto* large = static_cast<unsigned char*>(AllocateBulk(kLarge));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 64, 0u);
    large[0] = 1;
    large[kLarge - 1] = 2;
    FreeBulk(large);
    EXPECT_GE(KeptBulkBytes(), kLarge);
    // 8 MiB less 4096 bytes still fits the kept mapping. The call hands the same address out
    // again, so large is live once more and the later FreeBulk(large) is not a second release.
    EXPECT_EQ(AllocateBulk(kLarge - 4096), large) << "a kept mapping is used again";
    // 24 MiB cannot come from the 8 MiB mapping, which is in use again anyway.
    void* bigger = AllocateBulk(3 * kLarge);
    EXPECT_NE(bigger, large);
    FreeBulk(bigger);
    FreeBulk(large);
    void* small = AllocateBulk(100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 64, 0u);
    FreeBulk(small);
    FreeBulk(nullptr);
    TrimBulkMemory();
    EXPECT_EQ(KeptBulkBytes(), 0u);

    // Atom arrays come from here too.
    int count = 0;
    // The length of the array comes back in count, so count - 1 is its last atom, and an atom not
    // yet placed has site -1. The unique_ptr releases it with delete[], after which the kept bytes
    // show that the memory went back to the bulk allocator.
    std::unique_ptr<AtomRec[]> atoms(NewAtomArray(40000, 0, 0, 0, count));
    EXPECT_EQ(atoms[count - 1].site, -1);
    atoms.reset();
    EXPECT_GT(KeptBulkBytes(), 0u);
    TrimBulkMemory();
}

} // namespace
