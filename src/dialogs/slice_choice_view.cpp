/*
 * Builds a modal question whose buttons close it with different result codes, which the caller
 * reads from exec().
 */
#include "dialogs/slice_choice_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CSliceModel::CSliceModel(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Text(TextNumber::kTitle));
    keepSelected_ = new QPushButton(Text(TextNumber::kKeepSelectedCaption), this);
    keepOther_ = new QPushButton(Text(TextNumber::kKeepOtherCaption), this);
    auto* cancel = new QPushButton(Text(TextNumber::kCancelCaption), this);
    keepSelected_->setDefault(true);
    // done() closes the dialog with the given id as its result, so exec() returns 5700 or 5701.
    // Cancel goes through reject(), as Escape does, and returns 0, which matches neither id.
    connect(keepSelected_, &QPushButton::clicked, this, [this] { done(kKeepSelected); });
    connect(keepOther_, &QPushButton::clicked, this, [this] { done(kKeepOther); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(keepSelected_);
    row->addWidget(keepOther_);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(TextNumber::kQuestion), this));
    layout->addLayout(row);
}
