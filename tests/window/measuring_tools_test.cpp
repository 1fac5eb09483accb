// The measuring tools in a real structure window: clicks on the pane measure between points and atoms, and the
// atom measurements reach the log with the model's values.
#include "tool_window_fixture.h"

#include "question_answerer.h"

#include "core/app_messages.h"
#include "core/status.h"
#include "platform/strings/string_table.h"
#include "render/measure_overlays.h"
#include "render/render_model_support.h"
#include "window/graphics_pane.h"
#include "window/measuring_tools.h"
#include "window/ruler.h"

namespace {

// The program's status line, registered on the user-interface thread as the program does, so that the line over
// the picture shows what the tools say.
struct StatusLineReachesThePane {
    StatusLineReachesThePane() { StatusRegisterThread(); }
    ~StatusLineReachesThePane() { StatusUnregisterThread(); }
    StatusLineReachesThePane(const StatusLineReachesThePane&) = delete;
    StatusLineReachesThePane& operator=(const StatusLineReachesThePane&) = delete;
};

class MeasuringToolsTest : public ToolWindowFixture {
protected:
    void SetUp() override
    {
        ToolWindowFixture::SetUp();
        if (input_)
            measuring_ = &input_->Measuring();
    }
    // Of the pixels `marks` paints, how many there are and at how many the pane shows other than the model's picture.
    struct MarksShownRec {
        int painted = 0;
        int changed = 0;
    };
    MarksShownRec MarksShown(const QImage& marks) const
    {
        const QImage shown = pane_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage model = frame_->MainBuffer().GetBitmap()->ToQImage().convertToFormat(QImage::Format_RGB32);
        MarksShownRec out;
        for (int y = 0; y < std::min(marks.height(), shown.height()); ++y)
            for (int x = 0; x < std::min(marks.width(), shown.width()); ++x) {
                if (qAlpha(marks.pixel(x, y)) == 0)
                    continue;
                ++out.painted;
                out.changed += shown.pixel(x, y) != model.pixel(x, y);
            }
        return out;
    }
    CMeasuringTools* measuring_ = nullptr;
};

TEST_F(MeasuringToolsTest, BondDistanceBetweenATiAndAnOIsTheModelsDistance)
{
    const std::vector<int> ti = PickableAtoms([&](int i) { return Element(i) == QStringLiteral("Ti"); });
    const std::vector<int> o = PickableAtoms([&](int i) { return Element(i).startsWith('O'); });
    ASSERT_FALSE(ti.empty());
    ASSERT_FALSE(o.empty());
    LogCatcher log;
    UseTool("bdst");
    ClickAtom(ti[0]);
    EXPECT_EQ(measuring_->ClickCount(), 1);
    ClickAtom(o[0]);
    double distance = 0;
    AtomDistanceSU(structure_, ti[0], o[0], distance, nullptr);
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("distance:")), distance, 1e-5);
    const AtomRec& a = structure_->atoms[ti[0]];
    const AtomRec& b = structure_->atoms[o[0]];
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("projection:")),
        std::hypot(b.view[0] - a.view[0], b.view[1] - a.view[1]), 1e-5);
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("[")), b.fract[0] - a.fract[0], 1e-4);

    // The next click starts a new measurement.
    log.lines.clear();
    ClickAtom(o[0]);
    EXPECT_EQ(measuring_->ClickCount(), 1);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(MeasuringToolsTest, BondAngleFrozenOnTheThirdAtomIsTheModelsAngle)
{
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_GE(atoms.size(), 3u);
    LogCatcher log;
    UseTool("bang");
    for (int k = 0; k < 3; ++k)
        ClickAtom(atoms[k]);
    EXPECT_EQ(measuring_->ClickCount(), 3);
    EXPECT_TRUE(log.lines.isEmpty());
    ClickAtom(atoms[2]);
    EXPECT_EQ(measuring_->ClickCount(), 4);
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("bond angle =")), Angle(atoms[0], atoms[1], atoms[2]), 1e-3);
}

// A fourth atom on the line through atoms 2 and 3 is refused with the colinear alert as soon as the pointer is on
// it, once while it stays there, and again on a click; the measurement keeps its three atoms.
TEST_F(MeasuringToolsTest, AColinearFourthAtomIsRefusedWhenPointedAtAndWhenClicked)
{
    // Atoms on a straight line (such as Ti at two opposite corners of the cell and at its centre) as atoms 2, 3 and
    // 4, after an atom off that line.
    const std::vector<int> atoms = PickableAtoms();
    int chain[4] = {-1, -1, -1, -1};
    auto refused = [&](const int c[4]) {
        try {
            TorsionOfAtoms(structure_, c);
        } catch (const CQNXAtomsColinear&) {
            return true;
        }
        return false;
    };
    for (size_t j = 0; j < atoms.size() && chain[0] < 0; ++j)
        for (size_t k = 0; k < atoms.size() && chain[0] < 0; ++k)
            for (size_t l = 0; l < atoms.size() && chain[0] < 0; ++l) {
                if (j == k || k == l || j == l || std::fabs(Angle(atoms[j], atoms[k], atoms[l]) - 180) > 1e-3)
                    continue;
                for (size_t i = 0; i < atoms.size() && chain[0] < 0; ++i) {
                    const int c[4] = {atoms[i], atoms[j], atoms[k], atoms[l]};
                    const double bend = Angle(c[0], c[1], c[2]);
                    if (i != j && i != k && i != l && bend > 20 && bend < 160 && refused(c))
                        std::copy(c, c + 4, chain);
                }
            }
    ASSERT_GE(chain[0], 0);
    UseTool("bang");
    for (int k = 0; k < 3; ++k)
        ClickAtom(chain[k]);
    ASSERT_EQ(measuring_->ClickCount(), 3);
    // Once the alert is answered the refused atom is let go: the pane shows the three chosen atoms as they were.
    const QImage threeChosen = pane_->grab().toImage();
    const QString colinear = LoadResString(23130).section(u'|', 1, 1);
    QuestionAnswerer alerts(kAlertFirstButton);
    const AtomRec& fourth = structure_->atoms[chain[3]];
    // While the alert shows, the pane shows what it is about: atom 4 highlighted and the line from atom 3 to it.
    const int w = pane_->width();
    const int h = pane_->height();
    Gdiplus::Bitmap marksOnly(w, h);
    {
        Gdiplus::Graphics graphics(&marksOnly);
        const int radius = PickAt(structure_, pane_->GetViewRect(), CQNPoint(fourth.pixelX, fourth.pixelY)).radius;
        DrawAtomInHighlightColour(&graphics, structure_, chain[3], radius, false);
        DrawAtomPairLine(&graphics, structure_, Gdiplus::Point(0, 0), chain[2], chain[3], false);
    }
    const QImage marks = marksOnly.ToQImage().convertToFormat(QImage::Format_ARGB32);
    std::vector<double> shownMarks;
    alerts.whileShown = [&] {
        const MarksShownRec shown = MarksShown(marks);
        shownMarks.push_back(shown.painted > 0 ? double(shown.changed) / shown.painted : 0);
    };
    MoveTo(fourth.pixelX, fourth.pixelY);
    ASSERT_EQ(alerts.headlines, QStringList{colinear});
    ASSERT_EQ(shownMarks.size(), 1u);
    EXPECT_GT(shownMarks[0], 0.8) << "pointed at";
    EXPECT_TRUE(pane_->grab().toImage() == threeChosen) << "pointed at: the refused atom is still marked";
    MoveTo(fourth.pixelX + 1, fourth.pixelY);
    EXPECT_EQ(alerts.headlines.size(), 1);
    EXPECT_EQ(measuring_->ClickCount(), 3);
    EXPECT_TRUE(pane_->grab().toImage() == threeChosen) << "still on it: the refused atom is marked";
    ClickAtom(chain[3]);
    EXPECT_EQ(alerts.headlines, (QStringList{colinear, colinear}));
    EXPECT_EQ(measuring_->ClickCount(), 3);
    ASSERT_EQ(shownMarks.size(), 2u);
    EXPECT_GT(shownMarks[1], 0.8) << "clicked";
    EXPECT_TRUE(pane_->grab().toImage() == threeChosen) << "clicked: the refused atom is still marked";
    // Away and back: the pointer on the atom again tells again.
    MoveTo(structure_->atoms[chain[0]].pixelX, structure_->atoms[chain[0]].pixelY);
    MoveTo(fourth.pixelX, fourth.pixelY);
    EXPECT_EQ(alerts.headlines.size(), 3);
}

// The torsion computed the textbook way: the angle between the normals of the planes 1-2-3 and 2-3-4, signed as
// the normal of the first plane points along the last bond.
double Dihedral(const StructureRec* s, const int atoms[4])
{
    double p[4][3];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            p[i][k] = s->atoms[atoms[i]].view[k];
    auto sub = [](const double* a, const double* b, double* out) {
        for (int k = 0; k < 3; ++k)
            out[k] = a[k] - b[k];
    };
    auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    double b1[3], b2[3], b3[3], n1[3], n2[3];
    sub(p[1], p[0], b1);
    sub(p[2], p[1], b2);
    sub(p[3], p[2], b3);
    cross(b1, b2, n1);
    cross(b2, b3, n2);
    const double c = dot(n1, n2) / std::sqrt(dot(n1, n1) * dot(n2, n2));
    const double angle = std::acos(std::clamp(c, -1.0, 1.0)) * 180 / M_PI;
    return dot(n1, b3) < 0 ? -angle : angle;
}

// Pointing at a fourth atom shows the torsion it makes, and clicking it keeps it on the screen and logs it, with
// the line over the picture telling the step, as the program, whose status line reaches the pane, shows them.
TEST_F(MeasuringToolsTest, TorsionOfFourAtomsIsShownAndLoggedWithItsBondAngles)
{
    // A chain whose consecutive triples are well away from a straight line, clear of the line's callout.
    const int h = pane_->height();
    const std::vector<int> atoms = PickableAtoms([&](int i) { return structure_->atoms[i].pixelY < h - 80; });
    int chain[4] = {-1, -1, -1, -1};
    auto bent = [&](int a, int b, int c) {
        const double angle = Angle(a, b, c);
        return angle > 20 && angle < 160;
    };
    for (size_t i = 0; i < atoms.size() && chain[3] < 0; ++i)
        for (size_t j = 0; j < atoms.size() && chain[3] < 0; ++j)
            for (size_t k = 0; k < atoms.size() && chain[3] < 0; ++k)
                for (size_t l = 0; l < atoms.size() && chain[3] < 0; ++l) {
                    const int c[4] = {atoms[i], atoms[j], atoms[k], atoms[l]};
                    if (i == j || i == k || i == l || j == k || j == l || k == l || !bent(c[0], c[1], c[2])
                        || !bent(c[1], c[2], c[3]) || std::fabs(Dihedral(structure_, c)) < 5)
                        continue;
                    std::copy(c, c + 4, chain);
                }
    ASSERT_GE(chain[3], 0);
    const StatusLineReachesThePane statusLine;
    LogCatcher log;
    UseTool("bang");
    for (int k = 0; k < 3; ++k)
        ClickAtom(chain[k]);
    ASSERT_EQ(measuring_->ClickCount(), 3);

    // The torsion's label, the length of its axis (atoms 2 to 3) beside it and the fourth atom's mark: where they
    // alone paint, the pane no longer shows the model.
    const int w = pane_->width();
    Gdiplus::Bitmap marksOnly(w, h);
    {
        Gdiplus::Graphics graphics(&marksOnly);
        double angle = 0, d12 = 0, d23 = 0, d13 = 0;
        AtomAngle(structure_, chain[0], chain[1], chain[2], angle, d12, d23, d13);
        DrawMeasureLabel(&graphics, structure_, Gdiplus::Point(0, 0), chain[2], chain[1], float(d23), 0);
        DrawTorsionLabel(structure_, &graphics, chain, TorsionOfAtoms(structure_, chain).torsion);
        const AtomRec& fourth = structure_->atoms[chain[3]];
        const int radius = PickAt(structure_, pane_->GetViewRect(), CQNPoint(fourth.pixelX, fourth.pixelY)).radius;
        DrawAtomInHighlightColour(&graphics, structure_, chain[3], radius, false);
    }
    const QImage marks = marksOnly.ToQImage().convertToFormat(QImage::Format_ARGB32);
    const AtomRec& fourth = structure_->atoms[chain[3]];
    MoveTo(fourth.pixelX, fourth.pixelY);
    EXPECT_EQ(pane_->MessageText(), LoadResString(6703));
    MarksShownRec shown = MarksShown(marks);
    ASSERT_GT(shown.painted, 100);
    EXPECT_GT(shown.changed, shown.painted * 8 / 10) << "pointed at";
    EXPECT_TRUE(log.lines.isEmpty());

    ClickAtom(chain[3]);
    EXPECT_EQ(measuring_->ClickCount(), 4);
    EXPECT_EQ(pane_->MessageText(), LoadResString(6706));
    shown = MarksShown(marks);
    EXPECT_GT(shown.changed, shown.painted * 8 / 10) << "clicked";
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("torsion angle =")), Dihedral(structure_, chain), 1e-2);
    EXPECT_NEAR(LoggedNumber(log, QStringLiteral("bond angle =")), Angle(chain[0], chain[1], chain[2]), 1e-3);
    // The pointer moving on leaves the finished torsion where it is.
    MoveTo(structure_->atoms[chain[0]].pixelX, structure_->atoms[chain[0]].pixelY);
    shown = MarksShown(marks);
    EXPECT_GT(shown.changed, shown.painted * 8 / 10) << "after the click";
}

// A torsion that fails other than by refusing its fourth atom (here the log does not take its report) ends the
// measurement: the tool waits for a first atom again instead of keeping three atoms it can no longer measure on.
TEST_F(MeasuringToolsTest, ATorsionThatFailsToBeReportedEndsTheMeasurement)
{
    struct FailingLog : LogCatcher {
        LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == QNMsgLogString && reinterpret_cast<const QString*>(lParam)->contains(u"torsion"))
                throw std::runtime_error("the log is full");
            return LogCatcher::WindowProc(message, wParam, lParam);
        }
    };
    const std::vector<int> atoms = PickableAtoms();
    ASSERT_GE(atoms.size(), 4u);
    int chain[4] = {-1, -1, -1, -1};
    for (size_t l = 3; l < atoms.size() && chain[0] < 0; ++l) {
        const int c[4] = {atoms[0], atoms[1], atoms[2], atoms[l]};
        try {
            TorsionOfAtoms(structure_, c);
            std::copy(c, c + 4, chain);
        } catch (const CQNXGraphicsWnd&) {
        }
    }
    ASSERT_GE(chain[0], 0);
    QuestionAnswerer alerts(kAlertFirstButton);
    FailingLog log;
    UseTool("bang");
    for (int k = 0; k < 3; ++k)
        ClickAtom(chain[k]);
    ASSERT_EQ(measuring_->ClickCount(), 3);
    ClickAtom(chain[3]);
    EXPECT_FALSE(input_->Tools().IsMeasuring());
    EXPECT_EQ(measuring_->ClickCount(), 0);
}

TEST_F(MeasuringToolsTest, DistanceToolMeasuresInThePlaneOfTheScreen)
{
    UseTool("dist");
    Click(40, 50);
    EXPECT_EQ(measuring_->ClickCount(), 1);
    Click(100, 130);
    EXPECT_EQ(measuring_->ClickCount(), 0) << "the measurement ended";
    EXPECT_NEAR(measuring_->ScreenValue(), 100 / structure_->plotScale, 1e-5);
    Click(40, 50);
    Click(40, 50);
    EXPECT_EQ(measuring_->ScreenValue(), 0);
}

TEST_F(MeasuringToolsTest, AngleToolMeasuresAtTheMiddlePoint)
{
    UseTool("angl");
    Click(100, 50);
    Click(50, 50);
    Click(50, 120);
    EXPECT_EQ(measuring_->ClickCount(), 0) << "the measurement ended";
    EXPECT_NEAR(measuring_->ScreenValue(), 90, 1e-3);
}

// Each click tells the user the next step in the line over the picture, and the line is on the screen with the
// tool's marks, not only in the window's record of it.
TEST_F(MeasuringToolsTest, EachStepShowsTheNextOnTheScreen)
{
    const int w = pane_->width();
    const int h = pane_->height();
    // The middle of the callout the line is drawn in, low in the picture.
    const QRect callout(w / 2 - 40, h - 55, 80, 20);
    const auto calloutShown = [&] {
        const QImage shown = pane_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage model = frame_->MainBuffer().GetBitmap()->ToQImage().convertToFormat(QImage::Format_RGB32);
        int changed = 0;
        for (int y = callout.top(); y <= callout.bottom(); ++y)
            for (int x = callout.left(); x <= callout.right(); ++x)
                changed += shown.pixel(x, y) != model.pixel(x, y);
        return changed > 200;
    };
    // Atoms whose marks stay clear of the callout.
    const std::vector<int> atoms = PickableAtoms([&](int i) {
        const AtomRec& a = structure_->atoms[i];
        return a.pixelY < h - 100 || std::abs(a.pixelX - w / 2) > 120;
    });
    ASSERT_GE(atoms.size(), 3u);
    StatusRegisterThread();
    struct Step {
        std::function<void()> act;
        uint32_t subtitle;
    };
    const auto click = [&](int atom) { return [&, atom] { ClickAtom(atom); }; };
    const auto clickAt = [&](int x, int y) { return [&, x, y] { Click(x, y); }; };
    const auto moveTo = [&](int x, int y) { return [&, x, y] { MoveTo(x, y); }; };
    const struct {
        const char tool[5];
        std::vector<Step> steps;
    } cases[] = {
        {"bang", {{click(atoms[0]), 6701}, {click(atoms[1]), 6702}, {click(atoms[2]), 6703}, {click(atoms[2]), 6706}}},
        {"bdst", {{click(atoms[0]), 6701}, {click(atoms[1]), 6706}}},
        {"dist", {{clickAt(40, 50), 6704}, {moveTo(90, 70), 6704}}},
        {"angl", {{clickAt(40, 50), 6704}, {clickAt(90, 70), 6705}, {moveTo(60, 120), 6705}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        UseTool(c.tool);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            SCOPED_TRACE(k);
            c.steps[k].act();
            EXPECT_EQ(pane_->MessageText(), LoadResString(c.steps[k].subtitle));
            EXPECT_TRUE(calloutShown()) << "the line is not on the screen";
        }
        input_->Tools().EndDrag(true);
    }
    StatusUnregisterThread();
}

TEST(AngleAtVertex2D, StraightFoldedAndRightAngles)
{
    struct Case {
        float a[2], b[2], c[2];
        float degrees;
    };
    const Case cases[] = {
        {{0, 0}, {5, 0}, {10, 0}, 180}, // the vertex between the others
        {{0, 0}, {0, 0}, {10, 0}, 180}, // the vertex on an end point
        {{10, 0}, {0, 0}, {20, 0}, 0}, // the third point beyond the first on the same ray
        {{10, 0}, {0, 0}, {0, 7}, 90},
        {{10, 0}, {0, 0}, {-10, 10}, 135},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleAtVertex2D(c.a, c.b, c.c), c.degrees, 1e-3) << c.a[0] << "," << c.c[0];
    const float p[2] = {3, 4};
    EXPECT_THROW(AngleAtVertex2D(p, p, p), CQNXAtomsZeroDistance);
}

TEST(TorsionOfAtoms, PlanarChainsAndRefusals)
{
    struct Case {
        float p[4][3];
        float torsion; // NAN: refused
        bool colinear;
    };
    const Case cases[] = {
        {{{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, false}, // both ends on the same side of the axis
        {{{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, -1, 0}}, 180, false}, // on opposite sides
        {{{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 90, false},
        {{{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, -1}}, -90, false},
        {{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, NAN, true}, // 1-2-3 on a line
        {{{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, NAN, true}, // 2-3-4 on a line
        {{{0, 0.01f, 0}, {0, 0, 0}, {0.01f, 0, 0}, {0.01f, 0.01f, 0}}, NAN, false}, // bonds of almost no length
    };
    for (const Case& c : cases) {
        StructureRec s;
        render_test::BuildViewMolecule(s,
            {{0x4300, c.p[0][0], c.p[0][1], c.p[0][2], 0xFFFF0000},
                {0x4300, c.p[1][0], c.p[1][1], c.p[1][2], 0xFFFF0000},
                {0x4300, c.p[2][0], c.p[2][1], c.p[2][2], 0xFFFF0000},
                {0x4300, c.p[3][0], c.p[3][1], c.p[3][2], 0xFFFF0000}});
        s.a = s.b = s.c = 1; // fractional and view positions alike
        const int atoms[4] = {0, 1, 2, 3};
        if (!std::isnan(c.torsion))
            EXPECT_NEAR(TorsionOfAtoms(&s, atoms).torsion, c.torsion, 1e-3) << c.p[3][1] << "," << c.p[3][2];
        else if (c.colinear)
            EXPECT_THROW(TorsionOfAtoms(&s, atoms), CQNXAtomsColinear);
        else
            EXPECT_THROW(TorsionOfAtoms(&s, atoms), CQNXAtomsZeroDistance);
    }
}

} // namespace

namespace {

// One length unit for the whole window: whatever code the structure's record holds, the ruler, the labels drawn
// on the picture and the measuring reports all say nanometres, or all say Angstrom.
TEST_F(MeasuringToolsTest, TheRulerTheLabelsAndTheReportsShareOneUnit)
{
    auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    const std::vector<int> ti = PickableAtoms([&](int i) { return Element(i) == QStringLiteral("Ti"); });
    const std::vector<int> o = PickableAtoms([&](int i) { return Element(i).startsWith('O'); });
    ASSERT_FALSE(ti.empty());
    ASSERT_FALSE(o.empty());
    UseTool("bdst");
    for (const int32_t code : {0, 1, 2}) {
        SCOPED_TRACE(code);
        structure_->display.rulerUnits = code;
        ruler->SendMessage(QNMsgChangeScale, 0, reinterpret_cast<LPARAM>(structure_));
        LogCatcher log;
        ClickAtom(ti[0]);
        ClickAtom(o[0]);
        const bool nanometres = ruler->UnitLabel() == QStringLiteral("nm");
        EXPECT_EQ(nanometres, code == 2) << ruler->UnitLabel().toStdString();
        EXPECT_EQ(MeasureValueText(structure_, 2.5f).endsWith(QStringLiteral(" nm")), nanometres);
        const QString report = log.lines.join('|');
        EXPECT_EQ(report.contains(QStringLiteral(" nm ")), nanometres) << report.toStdString();
        EXPECT_EQ(report.contains(QString::fromUtf8(" Å ")), !nanometres) << report.toStdString();
    }
}

} // namespace
