#include "dialogs/cluster_view.h"

#include "core/drawing_resolution.h"
#include "core_ui/control_utils.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/window_structure.h"
#include "platform/strings/string_table.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/shapes.h"
#include "ui/number_field_binder.h"
#include "ui/number_field_spinner.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr uint32_t kElementHeader = 3200;
constexpr uint32_t kSiteHeader = 3202;

constexpr Gdiplus::ARGB kDisclosureColour = 0xFF888888;
constexpr float kDisclosureScale = 0.6f;

// An element row leads to its sites: it ends in a grey triangle pointing right, in a square of the row's height.
class CElementRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const int side = option.rect.height();
        if (side <= 0)
            return;
        Gdiplus::Bitmap square(side, side);
        if (square.GetLastStatus() != Gdiplus::Ok)
            return;
        square.SetResolution(float(gScreenRes), float(gScreenRes));
        square.Pixels().fill(Qt::transparent);
        {
            Gdiplus::Graphics graphics(&square);
            graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
            graphics.SetSmoothingMode(
                gScreenRes < 300 ? Gdiplus::SmoothingModeHighQuality : Gdiplus::SmoothingModeNone);
            const float scaled = side * kDisclosureScale;
            CQNRect box;
            box.SetXYWH((side - scaled) / 2, (side - scaled) / 2, scaled, scaled);
            DrawDisclosureTriangle(&graphics, box, kDisclosureColour, 0);
        }
        painter->drawImage(QPoint(option.rect.right() + 1 - side, option.rect.top()), square.Pixels());
    }
};

} // namespace

// The rows of one of the dialog's lists: their number and texts come from the model as the list asks.
class CClusterRows : public QAbstractListModel {
public:
    CClusterRows(QObject* parent, std::function<int()> count, std::function<QString(int)> text)
        : QAbstractListModel(parent)
        , count_(std::move(count))
        , text_(std::move(text))
    {
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(text_(index.row())) : QVariant();
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    std::function<int()> count_;
    std::function<QString(int)> text_;
};

CDefCluster::CDefCluster(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    selectionCentre_ = new QRadioButton(Text(TextNumber::kSelectionCentreCaption), this);
    siteCentre_ = new QRadioButton(Text(TextNumber::kSiteCentreCaption), this);
    auto* centres = new QButtonGroup(this);
    centres->addButton(selectionCentre_);
    centres->addButton(siteCentre_);
    group_ = new QCheckBox(Text(TextNumber::kGroupCaption), this);
    elementList_ = new QListView(this);
    siteList_ = new QListView(this);
    elementRows_ = new CClusterRows(
        this, [this] { return held_->ElementCount(); }, [this](int row) { return held_->ElementText(row); });
    siteRows_ = new CClusterRows(
        this, [this] { return held_->SiteCount(); }, [this](int row) { return held_->SiteText(row); });
    elementList_->setModel(elementRows_);
    elementList_->setItemDelegate(new CElementRowDelegate(elementList_));
    siteList_->setModel(siteRows_);
    for (QListView* list : {elementList_, siteList_})
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inner_ = new QLineEdit(this);
    outer_ = new QLineEdit(this);
    innerSpinner_ = new QScrollBar(Qt::Vertical, this);
    outerSpinner_ = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* spinner : {innerSpinner_, outerSpinner_}) {
        spinner->setInvertedAppearance(true);
        spinner->setFixedHeight(inner_->sizeHint().height());
    }
    SetControlId(selectionCentre_, CClusterModel::kSelectionCentreRadio);
    SetControlId(siteCentre_, CClusterModel::kSiteCentreRadio);
    SetControlId(group_, CClusterModel::kGroupCheck);
    SetControlId(elementList_, CClusterModel::kElementList);
    SetControlId(siteList_, CClusterModel::kSiteList);
    SetControlId(inner_, CClusterModel::kInnerEdit);
    SetControlId(outer_, CClusterModel::kOuterEdit);

    lists_ = new QGridLayout;
    elementHeader_ = new QLabel(LoadResString(kElementHeader), this);
    siteHeader_ = new QLabel(LoadResString(kSiteHeader), this);
    lists_->addWidget(elementHeader_, 0, 0);
    lists_->addWidget(elementList_, 1, 0);
    lists_->setColumnStretch(0, 1);
    lists_->setColumnStretch(1, 1);
    auto* radii = new QGridLayout;
    radii->addWidget(new QLabel(Text(TextNumber::kInnerLabel), this), 0, 0);
    radii->addWidget(inner_, 0, 1);
    radii->addWidget(innerSpinner_, 0, 2);
    radii->addWidget(new QLabel(Text(TextNumber::kUnitLabel), this), 0, 3);
    radii->addWidget(new QLabel(Text(TextNumber::kOuterLabel), this), 1, 0);
    radii->addWidget(outer_, 1, 1);
    radii->addWidget(outerSpinner_, 1, 2);
    radii->addWidget(new QLabel(Text(TextNumber::kUnitLabel), this), 1, 3);
    const DialogButtonsRec buttons
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selectionCentre_);
    layout->addWidget(siteCentre_);
    layout->addWidget(group_);
    layout->addLayout(lists_, 1);
    layout->addLayout(radii);
    layout->addLayout(buttons.row);

    held_->Load(WindowStructure(window));
    CNumberFieldBinder::Bind(held_->InnerEdit(), inner_, this);
    CNumberFieldBinder::Bind(held_->OuterEdit(), outer_, this);
    CNumberFieldSpinner<float>::Bind(held_->InnerEdit(), innerSpinner_, CClusterModel::kRadiusSpinnerSteps)
        ->FollowChanges();
    CNumberFieldSpinner<float>::Bind(held_->OuterEdit(), outerSpinner_, CClusterModel::kRadiusSpinnerSteps)
        ->FollowChanges();
    group_->setChecked(true);
    selectionCentre_->setChecked(!held_->CentreOnSite());
    siteCentre_->setChecked(held_->CentreOnSite());

    for (QRadioButton* radio : {selectionCentre_, siteCentre_})
        connect(radio, &QRadioButton::clicked, this, [this] {
            held_->SetCentreOnSite(siteCentre_->isChecked());
            UpdateControls();
        });
    connect(group_, &QCheckBox::clicked, this, [this] {
        RunReported([&] {
            held_->SetGrouped(group_->isChecked());
            Refill();
        });
    });
    connect(
        elementList_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
            held_->ChooseElement(current.row());
            siteRows_->Reset();
            UpdateControls();
        });
    connect(
        siteList_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
            held_->ChooseSite(current.row());
            UpdateControls();
        });
    Refill();
    // The dialog grows only in height, from the size it opens at.
    resize(sizeHint());
    setMinimumSize(size());
    setMaximumWidth(width());
    CUtils::FocusControl(this, inner_);
}

void CDefCluster::Refill()
{
    elementRows_->Reset();
    siteRows_->Reset();
    // Flat mode lists every site across the room of both lists, under its own heading alone.
    const bool grouped = held_->Grouped();
    elementList_->setVisible(grouped);
    elementHeader_->setVisible(grouped);
    lists_->removeWidget(siteHeader_);
    lists_->removeWidget(siteList_);
    const int column = grouped ? 1 : 0;
    const int span = grouped ? 1 : 2;
    lists_->addWidget(siteHeader_, 0, column, 1, span);
    lists_->addWidget(siteList_, 1, column, 1, span);
    UpdateControls();
}

void CDefCluster::UpdateControls()
{
    selectionCentre_->setEnabled(held_->HasSelection());
    const bool onSite = held_->CentreOnSite();
    elementList_->setEnabled(onSite);
    siteList_->setEnabled(onSite);
    group_->setEnabled(onSite);
    ok_->setEnabled(held_->CanApply());
}

void CDefCluster::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
