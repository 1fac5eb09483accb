// Edits that ask the window to work out the view coordinates again (a polyhedron made round the selection, a
// structure put back after an operation that failed) leave the model where the user saw it: the next redraw keeps
// the orientation, the turn the user gave it about the screen's axis included, and every atom's place on the
// screen.
#include "core/app_messages.h"
#include "core/matrix3x3.h"
#include "core/message.h"
#include "model/molecular_fragments.h"
#include "model/orientation.h"
#include "model/polyhedron_from_selection.h"
#include "model/structure_rec.h"
#include "window/imaging_pane.h"
#include "window/pane_structure_operations.h"
#include "window/polyhedron_request.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr float kSamePlace = 1e-4f;
// A view coordinate that moves by rounding alone may cross the middle of a pixel.
constexpr int kSamePixel = 1;

struct Placed {
    float view[3];
    int pixelX;
    int pixelY;
};

std::vector<Placed> PlacesOf(const StructureRec* s, int count)
{
    std::vector<Placed> places;
    for (int i = 0; i < count; ++i) {
        const AtomRec& atom = s->atoms[i];
        places.push_back({{atom.view[0], atom.view[1], atom.view[2]}, atom.pixelX, atom.pixelY});
    }
    return places;
}

void SelectFirst(StructureRec* s, int count)
{
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = i < count;
}

void MakeSodiumPolyhedron(CGraphicsWnd& frame)
{
    SelectFirst(frame.GetStructure(), 2);
    PolyhedronRequest request;
    request.element = QNTypes::CQNElement(QStringLiteral("Na"));
    request.label = QStringLiteral("Na9");
    request.bondOption = kPolyBondsToSelection;
    frame.GetImagingPane()->SendMessage(QNMsgMakePolyhedron, 0, reinterpret_cast<LPARAM>(&request));
}

// A molecule is never repaired: the handler puts back the structure it saved before trying.
void FailToRepairBonding(CGraphicsWnd& frame)
{
    SelectFirst(frame.GetStructure(), 1);
    try {
        frame.GetImagingPane()->StructureOperations().OnRepairBondingAtSelection();
        ADD_FAILURE() << "a molecule was repaired";
    } catch (const CQNXCantRepairBonding&) {
    }
}

class ViewKeptByEditsTest : public StructureWindowFixture { };

TEST_F(ViewKeptByEditsTest, AFreshlyReadMoleculeStaysAsShownAfterTheRedraw)
{
    struct Case {
        const char* document;
        const char* edit;
        std::function<void(CGraphicsWnd&)> run;
    };
    const Case cases[] = {
        {"Benzene.qnmf", "make polyhedron", MakeSodiumPolyhedron},
        {"Welcome.qnmf", "make polyhedron", MakeSodiumPolyhedron},
        {"Benzene.qnmf", "structure put back", FailToRepairBonding},
        {"Welcome.qnmf", "structure put back", FailToRepairBonding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + ", " + c.edit);
        StructureRec* s = OpenStructure(QString::fromLatin1(c.document));
        ASSERT_NE(s, nullptr);
        const int atoms = s->numAtoms;
        const Matrix3x3 seen = OrientationOf(s);
        const std::vector<Placed> before = PlacesOf(s, atoms);

        c.run(*frame_);
        QApplication::processEvents();
        frame_->GetImagingPane()->grab();

        const Matrix3x3 after = OrientationOf(s);
        for (int e = 0; e < 9; ++e)
            EXPECT_NEAR(after.m[e], seen.m[e], kSamePlace) << "orientation element " << e;
        ASSERT_GE(s->numAtoms, atoms);
        const std::vector<Placed> now = PlacesOf(s, atoms);
        for (int i = 0; i < atoms; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(now[i].view[k], before[i].view[k], kSamePlace) << "atom " << i << " axis " << k;
            EXPECT_NEAR(now[i].pixelX, before[i].pixelX, kSamePixel) << "atom " << i;
            EXPECT_NEAR(now[i].pixelY, before[i].pixelY, kSamePixel) << "atom " << i;
        }
        CloseAllDocuments();
    }
}

// The user turns the model about the axis that points out of the screen as the view's tools do it: a wheel turn with
// Shift held, 2 degrees a notch.
void TurnAboutTheScreensAxis(CGraphicsWnd& frame, int notches)
{
    CImagingPane* pane = frame.GetImagingPane();
    const QPointF at(pane->width() / 2, pane->height() / 2);
    QWheelEvent wheel(at, pane->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::ShiftModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane, &wheel);
}

float Distance(const Matrix3x3& a, const Matrix3x3& b)
{
    float sum = 0;
    for (int e = 0; e < 9; ++e)
        sum += std::fabs(a.m[e] - b.m[e]);
    return sum;
}

// An edit that has the view coordinates worked out again keeps the turn the user gave the model about the screen's
// axis: the whole orientation, not only the direction the user looks along.
TEST_F(ViewKeptByEditsTest, AModelTurnedAboutTheScreensAxisKeepsItsTurnThroughAnEdit)
{
    struct Case {
        const char* document;
        const char* edit;
        std::function<void(CGraphicsWnd&)> run;
    };
    const Case cases[] = {
        {"Rutile.qndf", "make polyhedron", MakeSodiumPolyhedron},
        {"Benzene.qnmf", "make polyhedron", MakeSodiumPolyhedron},
        {"Benzene.qnmf", "structure put back", FailToRepairBonding},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + ", " + c.edit);
        StructureRec* s = OpenStructure(QString::fromLatin1(c.document));
        ASSERT_NE(s, nullptr);
        const Matrix3x3 opened = OrientationOf(s);
        TurnAboutTheScreensAxis(*frame_, 20);
        const Matrix3x3 turned = OrientationOf(s);
        ASSERT_GT(Distance(turned, opened), 0.1f) << "the wheel did not turn the model";
        const float looking[3] = {s->viewDirection[0], s->viewDirection[1], s->viewDirection[2]};

        c.run(*frame_);
        QApplication::processEvents();
        frame_->GetImagingPane()->grab();

        s = frame_->GetStructure();
        const Matrix3x3 after = OrientationOf(s);
        for (int e = 0; e < 9; ++e)
            EXPECT_NEAR(after.m[e], turned.m[e], kSamePlace) << "orientation element " << e;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s->viewDirection[k], looking[k], kSamePlace) << "view direction " << k;
        CloseAllDocuments();
    }
}

} // namespace
