#pragma once

// Shows a number field in a line edit: the field's text in the edit, the user's typing, Enter and focus changes
// back to the field, and a refused text sends the focus back to the edit. The binder lives as a child of the edit;
// either the field or the edit may go first.
#include "core/number_field.h"

#include <QObject>
#include <QPointer>

class QLineEdit;
class QWidget;

class CNumberFieldBinder : public QObject, public CNumberFieldView {
public:
    // Attaches `edit` (owned by the caller's widget tree) to `field` inside `dialog` (for focus; may be null).
    static CNumberFieldBinder* Bind(CNumberFieldBase& field, QLineEdit* edit, QWidget* dialog);
    ~CNumberFieldBinder() override;

    QLineEdit* Edit() const;

    void ShowText(const QString& text) override;
    void FocusBack() override;
    void SelectAllText() override;
    void FieldGone() override { field_ = nullptr; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CNumberFieldBinder(CNumberFieldBase& field, QLineEdit* edit, QWidget* dialog);

    CNumberFieldBase* field_;
    QPointer<QLineEdit> edit_;
    QPointer<QWidget> dialog_;
};
