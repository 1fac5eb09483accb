#pragma once

// A structure window on the rutile example (or another the test names) turned off its cell axes and drawn in balls
// and sticks, so that atoms can be told apart by a click, with the pane's timers on a clock the test moves and
// helpers to use its tools as the user does.
#include "../ui/manual_timers.h"
#include "command_test_support.h"
#include "structure_window_fixture.h"

#include "model/crystal_geometry.h"
#include "model/model_style.h"
#include "model/orientation.h"
#include "render/picking.h"
#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"
#include "window/pane_tools_input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

class ToolWindowFixture : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        OpenEarlierWindows();
        structure_ = OpenStructure(Example());
        ASSERT_NE(structure_, nullptr);
        pane_ = frame_->GetImagingPane();
        auto timers = std::make_unique<ManualWindowTimers>();
        timers_ = timers.get();
        pane_->SetTimers(std::move(timers));
        auto* input = dynamic_cast<CPaneToolsInput*>(pane_->Input());
        ASSERT_NE(input, nullptr);
        input_ = input;
        // Turned off the cell's axes, so that atoms stacked along them come apart, and drawn as the user sees it.
        const float angles[3] = {17, 23, 0};
        RotateStructure(structure_, angles);
        structure_->model = ModelCodeOf(ModelStyle::BallAndStick); // balls and sticks: every atom a disc of its own

        // A grab alone shows the picture the pane last drew; asked to redraw, it draws the turned balls and sticks.
        pane_->SetForceRender();
        pane_->RedrawPane();
    }

    // The example the window opens.
    virtual QString Example() const { return QStringLiteral("Rutile.qndf"); }
    // Windows opened before the tested one, which then is not the program's main window.
    virtual void OpenEarlierWindows() { }

    void UseTool(const char (&code)[5]) { frame_->Toolbar()->SelectTool(ToolCode(code), true); }
    // A tool the default toolbar does not carry, put on it as the user's own layout would, and chosen.
    void UseToolPutOnToolbar(const char (&code)[5])
    {
        const ToolbarInitRec layout[] = {{ToolCode("rota"), true}, {ToolCode(code), true}};
        frame_->Toolbar()->SetLayout(layout, 2, false);
        UseTool(code);
    }

    void Click(int x, int y)
    {
        const QPointF at(x, y);
        QMouseEvent press(
            QEvent::MouseButtonPress, at, pane_->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, pane_->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &release);
    }
    void MoveTo(int x, int y)
    {
        const QPointF at(x, y);
        QMouseEvent move(QEvent::MouseMove, at, pane_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &move);
    }
    // A key pressed and let go in the picture, as the keyboard gives it.
    void TypeKey(Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(pane_, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(pane_, &release);
    }
    void ClickAtom(int atom) { Click(structure_->atoms[atom].pixelX, structure_->atoms[atom].pixelY); }

    QString Element(int atom) const
    {
        return structure_->sites[structure_->atoms[atom].site].label.GetText().trimmed().left(2);
    }
    // The atoms a click on their own pixel picks, in atom order, that `accept` takes.
    std::vector<int> PickableAtoms(const std::function<bool(int)>& accept = {}) const
    {
        std::vector<int> out;
        for (int i = 0; i < structure_->numAtoms; ++i) {
            const AtomRec& a = structure_->atoms[i];
            const PickRec pick = PickAt(structure_, pane_->GetViewRect(), CQNPoint(a.pixelX, a.pixelY));
            if (pick.kind == kPickAtom && pick.index == i && (!accept || accept(i)))
                out.push_back(i);
        }
        return out;
    }
    // The first number after `key` in the log's lines.
    double LoggedNumber(const LogCatcher& log, const QString& key) const
    {
        const QRegularExpression number(QRegularExpression::escape(key) + QStringLiteral(" *(-?[0-9]+\\.[0-9]+)"));
        for (const QString& line : log.lines) {
            const QRegularExpressionMatch match = number.match(line);
            if (match.hasMatch())
                return match.captured(1).toDouble();
        }
        ADD_FAILURE() << "no '" << key.toStdString() << "' in the log: " << log.lines.join('|').toStdString();
        return NAN;
    }
    double Angle(int a, int b, int c) const
    {
        double angle = 0, dab = 0, dbc = 0, dca = 0;
        AtomAngle(structure_, a, b, c, angle, dab, dbc, dca);
        return angle;
    }

    StructureRec* structure_ = nullptr;
    CImagingPane* pane_ = nullptr;
    CPaneToolsInput* input_ = nullptr;
    ManualWindowTimers* timers_ = nullptr;
};
