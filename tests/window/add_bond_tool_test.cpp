// The add/delete-bond tool in real structure windows: two clicks bond two atoms (both bond lists) and two more take
// the bond away again; in a molecule the pair's bond rule grows to take the new bond, and a full table
// refuses a new rule with the message while the bond is still made. The other windows hear of the new bond.
#include "question_answerer.h"
#include "tool_window_fixture.h"

#include "core/app_messages.h"
#include "platform/messages/message_spy.h"

#include "model/bond_spec_fitting.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

namespace {

QNTypes::CQNElement ElementOf(const StructureRec* s, int atom)
{
    return s->sites[s->atoms[atom].site].elements[0];
}

float Distance(const StructureRec* s, int a, int b)
{
    const float *p = s->atoms[a].view, *q = s->atoms[b].view;
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

class AddBondToolTest : public ToolWindowFixture {
protected:
    // Two pickable atoms of the elements that are not bonded to each other.
    std::pair<int, int> UnbondedPair(const char* first, const char* second)
    {
        const QNTypes::CQNElement e(QString::fromLatin1(first)), f(QString::fromLatin1(second));
        const std::vector<int> atoms = PickableAtoms();
        for (int a : atoms)
            for (int b : atoms)
                if (a != b && ElementOf(structure_, a) == e && ElementOf(structure_, b) == f
                    && !AtomsBonded(structure_, a, b))
                    return {a, b};
        ADD_FAILURE() << "no unbonded " << first << "-" << second << " pair";
        return {-1, -1};
    }
    // The two clicks, on the atoms where they are drawn now.
    void BondClicks(int a, int b)
    {
        pane_->SetForceRender();
        pane_->grab();
        ClickAtom(a);
        ClickAtom(b);
    }
};

TEST_F(AddBondToolTest, TwoClicksBondTwoAtomsAndTwoMoreTakeTheBondAway)
{
    UseToolPutOnToolbar("badd");
    const auto [ti, o] = UnbondedPair("Ti", "O");
    ASSERT_GE(ti, 0);
    const int tiBonds = structure_->atoms[ti].numBonds, oBonds = structure_->atoms[o].numBonds;
    const int specs = structure_->numBondSpecs;
    ClickAtom(ti);
    EXPECT_EQ(input_->AddBond().ClickCount(), 1);
    ClickAtom(ti); // the same atom again is no second atom
    EXPECT_EQ(input_->AddBond().ClickCount(), 1);
    EXPECT_FALSE(AtomsBonded(structure_, ti, o));
    MessageSpy spy;
    ClickAtom(o);
    const std::vector<SpiedMessage> told = spy.Messages(QNMsgBondInfoChanged);
    ASSERT_FALSE(told.empty()) << "the other windows were not told of the bond";
    EXPECT_EQ(told.front().lParam, reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()));
    EXPECT_TRUE(AtomsBonded(structure_, ti, o));
    EXPECT_TRUE(AtomsBonded(structure_, o, ti));
    EXPECT_EQ(structure_->atoms[ti].numBonds, tiBonds + 1);
    EXPECT_EQ(structure_->atoms[o].numBonds, oBonds + 1);
    EXPECT_EQ(structure_->numBondSpecs, specs); // a crystal without Shift keeps its bond rules
    EXPECT_EQ(input_->AddBond().ClickCount(), 0);
    EXPECT_TRUE(frame_->IsModified());

    BondClicks(o, ti);
    EXPECT_FALSE(AtomsBonded(structure_, ti, o));
    EXPECT_FALSE(AtomsBonded(structure_, o, ti));
    EXPECT_EQ(structure_->atoms[ti].numBonds, tiBonds);
    EXPECT_EQ(structure_->atoms[o].numBonds, oBonds);
}

class AddBondMoleculeTest : public AddBondToolTest {
protected:
    QString Example() const override { return QStringLiteral("Benzene.qnmf"); }
};

TEST_F(AddBondMoleculeTest, ANewBondWidensThePairsBondRuleAndAFullTableRefusesANewOne)
{
    UseToolPutOnToolbar("badd");
    const QNTypes::CQNElement carbon(QStringLiteral("C")), hydrogen(QStringLiteral("H"));
    // Two carbons across the ring: their bond rule grows to 1.15 x their distance.
    const auto [c1, c2] = UnbondedPair("C", "C");
    ASSERT_GE(c1, 0);
    BondClicks(c1, c2);
    EXPECT_TRUE(AtomsBonded(structure_, c1, c2) && AtomsBonded(structure_, c2, c1));
    const float length = 1.15f * Distance(structure_, c1, c2);
    bool found = false;
    for (int i = 0; i < structure_->numBondSpecs; ++i) {
        const BondSpecRec& spec = structure_->bondSpecs[i];
        if (spec.elementFrom == carbon && spec.elementTo == carbon) {
            EXPECT_NEAR(spec.Bmax, length, 1e-4f);
            found = true;
        }
    }
    EXPECT_TRUE(found);

    // No hydrogen pair has a bond rule; with the table full none is added, but the bond is made.
    const auto [h1, h2] = UnbondedPair("H", "H");
    ASSERT_GE(h1, 0);
    while (structure_->numBondSpecs < StructureRec::kMaxBondSpecs) {
        BondSpecRec& spare = structure_->bondSpecs[structure_->numBondSpecs++];
        spare = BondSpecRec();
        spare.elementFrom = spare.elementTo = QNTypes::CQNElement(QStringLiteral("Xe"));
    }
    QuestionAnswerer alerts(kAlertFirstButton);
    BondClicks(h1, h2);
    EXPECT_TRUE(AtomsBonded(structure_, h1, h2) && AtomsBonded(structure_, h2, h1));
    EXPECT_EQ(structure_->numBondSpecs, StructureRec::kMaxBondSpecs);
    for (int i = 0; i < structure_->numBondSpecs; ++i)
        EXPECT_FALSE(
            structure_->bondSpecs[i].elementFrom == hydrogen && structure_->bondSpecs[i].elementTo == hydrogen);
    ASSERT_EQ(alerts.titles.size(), 1);
    EXPECT_EQ(alerts.titles[0], QStringLiteral("Too Many Bonds"));
}

} // namespace
