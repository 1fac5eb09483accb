#pragma once

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class CAlertTextView;

// Which owner-drawn text of the alert is measured.
enum class AlertText { Headline, Body };

// Height in pixels that `text` needs when wrapped at `width` in the alert's font for `which`; 0 for no text.
using AlertTextMeasurer = std::function<int(AlertText which, const QString& text, int width)>;

// The places of the alert's controls in client pixels, and its client size.
struct AlertGeometry {
    QRect headline;
    QRect body;
    QRect check;
    QRect firstButton;
    QRect secondButton;
    QRect reference;
    QRect icon;
    QSize client;
    bool bodyVisible = true;
    bool checkVisible = true;
};

// The alert's template (234 x 142 dialog units) in pixels for the dialog font's base units.
AlertGeometry AlertTemplateGeometry(int baseUnitX, int baseUnitY);

// Fits the template to the texts: each text area ends 9 pixels taller than its measured text, an empty body
// gives its room up, a missing don't-show-again box gives half its distance to the buttons up, and everything
// below moves with the change; the dialog's height follows.
void FitAlertLayout(AlertGeometry& geometry, const QString& headline, const QString& body, bool hasCheckBox,
    const AlertTextMeasurer& measure);

// The button that is the alert's default: 1 when the default-button caption equals the first caption,
// otherwise 2 (also when it is empty or equals the second caption).
int AlertDefaultButton(const QString& firstCaption, const QString& secondCaption, const QString& defaultCaption);

// The dialog through which every exception reaches the user: a title, a bold headline, a body, one or two
// buttons, an optional "Don't show this again" box bound to the caller's flag, and a reference in the lower
// left corner. In console mode the alert is written to standard error instead.
class CQNAlert : public QDialog {
public:
    enum Style { kInformation = 0, kWarning = 1, kError = 2 };
    enum ControlId {
        kFirstButtonId = 1,
        kSecondButtonId = 2,
        kReferenceId = 1050,
        kCheckBoxId = 1051,
        kIconId = 1052,
        kHeadlineId = 1053,
        kBodyId = 1054,
    };

    explicit CQNAlert(bool* dontShowAgain = nullptr, QWidget* parent = nullptr);
    ~CQNAlert() override;

    // parts: title, headline, body, first, second and default button captions.
    void SetContents(int style, const QString parts[6], const QString& reference);

    // Runs the alert: 1 for the first button (and whenever nothing is shown), 2 for the second button, Escape
    // or closing the window.
    int DoModal();

    // Prepares the controls and the layout; DoModal does it before running.
    virtual void InitDialog();

    // The measurer used by InitDialog; the default measures with the alert's own fonts.
    void SetTextMeasurer(AlertTextMeasurer measurer) { measurer_ = std::move(measurer); }
    int MeasureText(AlertText which, const QString& text, int width) const;

    // The control with one of the ids above, or null.
    QWidget* Control(int id) const;
    int DefaultButtonId() const { return defaultButtonId_; }
    const AlertGeometry& Geometry() const { return geometry_; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Place();

    int style_ = kInformation;
    bool* dontShowAgain_;
    QString headline_;
    QString body_;
    QString title_;
    QString firstCaption_;
    QString secondCaption_;
    QString defaultCaption_;
    QString reference_;

    QFont headlineFont_;
    QFont bodyFont_;
    QFont referenceFont_;

    QPushButton* firstButton_;
    QPushButton* secondButton_;
    QCheckBox* checkBox_;
    CAlertTextView* headlineText_;
    CAlertTextView* bodyText_;
    QLabel* referenceText_;
    QLabel* icon_;

    AlertTextMeasurer measurer_;
    AlertGeometry geometry_;
    int defaultButtonId_ = kSecondButtonId;
};
