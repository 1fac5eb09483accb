#pragma once

// The tool tips of a dialog's controls (or a toolbar's buttons) as the dialog shows them: only while the dialog's
// tool tips are enabled, and each broken into lines no wider than a third of the dialog's client width, kept between
// 144 and 288 points (ToolTipMaxWidth), so that a long tip reads as a short paragraph beside the control.
#include <QObject>
#include <QString>

#include <functional>

class QFont;
class QWidget;

class CDialogToolTips : public QObject {
public:
    // `enabled` says whether the dialog shows tips now.
    CDialogToolTips(QWidget* dialog, std::function<bool()> enabled);

    // Takes the tips of the dialog's controls (those it has now; again after controls were added).
    void WatchControls();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* dialog_;
    std::function<bool()> enabled_;
};

// `text` broken at word boundaries into lines no wider than `maxWidth` pixels in `font`; a word wider than that is
// broken where it must.
QString WrapToolTipText(const QString& text, int maxWidth, const QFont& font);
