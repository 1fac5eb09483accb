/*
 * Shows the tool tips of a dialog's controls in place of Qt's own display. WatchControls puts this
 * one object as event filter on each child widget, and eventFilter then settles each tool tip
 * event. While tips are disabled it swallows the event, and a control without a tip text is left
 * to Qt. Otherwise it shows the text as WrapToolTipText breaks it.
 */
#include "ui/dialog_tool_tips.h"

#include "ui/qn_dialog.h"

#include <QHelpEvent>
#include <QStringList>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

CDialogToolTips::CDialogToolTips(QWidget* dialog, std::function<bool()> enabled)
    : QObject(dialog)
    , dialog_(dialog)
    , enabled_(std::move(enabled))
{
}

void CDialogToolTips::WatchControls()
{
    // Installing again only moves the filter to the front, so a control is never filtered twice.
    for (QWidget* control : dialog_->findChildren<QWidget*>())
        control->installEventFilter(this);
}

bool CDialogToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    // Asked on each event, and before the control's text is looked at, so that a change takes
    // effect at once. Returning true keeps the control from showing its unwrapped tip itself.
    if (!enabled_()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (control->toolTip().isEmpty())
        return false;
    const int maxWidth = ToolTipMaxWidth(dialog_->contentsRect().width());
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), WrapToolTipText(control->toolTip(), maxWidth, QToolTip::font()), control,
        QRect(), control->toolTipDuration());
    return true;
}

QString WrapToolTipText(const QString& text, int maxWidth, const QFont& font)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        // An empty paragraph is kept as an empty line, so a blank line in the tip survives the
        // wrapping.
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read: it decides how
            // much text the line takes.
            line.setLineWidth(maxWidth);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // The space at a break still counts to the line before it: "one two" broken after "one
            // " gives "one" and "two".
            while (piece.endsWith(u' '))
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}
