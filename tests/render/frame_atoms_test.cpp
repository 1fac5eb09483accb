#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/record_arrays.h"
#include "render/bonded_atoms.h"
#include "render/frame_atoms.h"
#include "render/model_passes.h"
#include "render/render_context.h"
#include "render_model_support.h"

namespace {

// Atom 0 at depth 0 bonded to: 1 behind, 2 in front, 3 behind but hidden, 4 in front on a hidden site, 5 behind,
// 6 level with it; atom 5 bonded back to 0 and to 2. Atom 7 has no bonds.
void BuildNeighbourhood(StructureRec& s)
{
    render_test::BuildViewMolecule(s,
        {{0x4300, 0, 0, 0, 0xFF000000u}, {0x4F00, 1, 0, -1, 0xFFFF0000u}, {0x4F00, 2, 0, 1, 0xFFFF0000u},
            {0x4F00, 3, 0, -2, 0xFFFF0000u}, {0x4F00, 4, 0, 0.5f, 0xFFFF0000u}, {0x4F00, 5, 0, -0.5f, 0xFFFF0000u},
            {0x4F00, 6, 0, 0, 0xFFFF0000u}, {0x4F00, 7, 0, 0, 0xFFFF0000u}});
    s.atoms[3].visible = 0;
    s.sites[4].visible = 0;
    for (int i = 1; i <= 6; ++i)
        AddBondToAtom(s.atoms[0], i);
    AddBondToAtom(s.atoms[5], 0);
    AddBondToAtom(s.atoms[5], 2);
}

enum class Walk { NotInFront, InFront, NotInFrontOfZero, Behind, ShownCount };

std::vector<int> RunWalk(const StructureRec* s, Walk walk, int atom)
{
    std::vector<int> out(8, -1);
    int n = 0;
    switch (walk) {
    case Walk::NotInFront:
        n = BondedAtomsNotInFront(s, atom, out.data());
        break;
    case Walk::InFront:
        n = BondedAtomsInFront(s, atom, out.data());
        break;
    case Walk::NotInFrontOfZero:
        n = BondedAtomsNotInFrontOf(s, 0, atom, out.data());
        break;
    case Walk::Behind:
        n = BondedAtomsBehind(s, atom, out.data());
        break;
    case Walk::ShownCount:
        return {ShownBondedAtomCount(s, atom)};
    }
    out.resize(size_t(n));
    return out;
}

// Holds the structure's packed copy as the band's for the scope's life, as a frame's passes do.
class FrameCopyScope {
public:
    explicit FrameCopyScope(const StructureRec* s)
    {
        BuildFrameAtoms(s, copy_);
        CurrentRenderContext().bandFrameAtoms = &copy_;
    }
    ~FrameCopyScope() { CurrentRenderContext().bandFrameAtoms = nullptr; }

private:
    FrameAtomsRec copy_;
};

class FrameAtomsTest : public render_test::DrawingTest { };

TEST_F(FrameAtomsTest, NeighbourWalksAnswerAlikeFromTheFramesCopyAndFromTheRecords)
{
    StructureRec s;
    BuildNeighbourhood(s);
    struct Case {
        Walk walk;
        int atom;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {Walk::NotInFront, 0, {1, 5, 6}}, // hidden atom 3 and hidden site 4 left out, level 6 kept
        {Walk::InFront, 0, {2}},
        {Walk::NotInFront, 5, {}},
        {Walk::InFront, 5, {0, 2}},
        {Walk::NotInFrontOfZero, 5, {0}}, // 5's neighbours not above atom 0's depth
        {Walk::Behind, 0, {1, 5, 6}}, // far to near; level 6 counts as behind 0 since it comes later
        {Walk::Behind, 7, {}},
        {Walk::ShownCount, 0, {4}},
        {Walk::ShownCount, 5, {2}},
    };
    for (const bool withCopy : {false, true}) {
        std::optional<FrameCopyScope> copy;
        if (withCopy)
            copy.emplace(&s);
        EXPECT_EQ(CurrentFrameAtoms(&s) != nullptr, withCopy);
        for (const Case& c : cases)
            EXPECT_EQ(RunWalk(&s, c.walk, c.atom), c.expected)
                << "walk " << int(c.walk) << " atom " << c.atom << (withCopy ? " from the copy" : " from the records");
        const bool shown[] = {true, true, true, false, false, true, true, true};
        for (int atom = 0; atom < 8; ++atom)
            EXPECT_EQ(IsAtomShown(&s, atom), shown[atom]) << atom;
        EXPECT_FALSE(IsAtomShown(&s, -1));
        EXPECT_FALSE(IsAtomShown(&s, 8));
    }
}

TEST_F(FrameAtomsTest, ACopyOfOtherAtomsIsNotRead)
{
    StructureRec s, other;
    BuildNeighbourhood(s);
    BuildNeighbourhood(other);
    FrameCopyScope copy(&s);
    EXPECT_EQ(CurrentFrameAtoms(&other), nullptr); // made of another structure
    s.numAtoms = 7; // the atoms replaced by fewer since the copy was made
    EXPECT_EQ(CurrentFrameAtoms(&s), nullptr);
    s.numAtoms = 8;
    EXPECT_NE(CurrentFrameAtoms(&s), nullptr);
}

} // namespace
