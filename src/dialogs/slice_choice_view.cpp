#include "dialogs/slice_choice_view.h"

#include "dialogs/layout_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kQuestion = 1,
    kKeepSelectedCaption = 2,
    kKeepOtherCaption = 3,
    kCancelCaption = 4,
};

QString Text(TextNumber n)
{
    return LayoutText(CSliceModel::kTemplateId, n);
}

} // namespace

CSliceModel::CSliceModel(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Text(kTitle));
    keepSelected_ = new QPushButton(Text(kKeepSelectedCaption), this);
    keepOther_ = new QPushButton(Text(kKeepOtherCaption), this);
    auto* cancel = new QPushButton(Text(kCancelCaption), this);
    keepSelected_->setDefault(true);
    connect(keepSelected_, &QPushButton::clicked, this, [this] { done(kKeepSelected); });
    connect(keepOther_, &QPushButton::clicked, this, [this] { done(kKeepOther); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(keepSelected_);
    row->addWidget(keepOther_);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(kQuestion), this));
    layout->addLayout(row);
}
