/*
 * Builds the window's controls in one constructor and from then on moves state in two directions.
 * What the user does goes to the palette object behind owned_, through the click handlers here or
 * through the edits and spinners attached to it. When the palette reports a change, ShowModel
 * copies its whole state back into the controls, so the window makes no decisions of its own about
 * ticks or results. The controls must all exist before ShowModel first runs, because it uses them
 * without null checks.
 */
#include "dialogs/distance_explorer_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/command_menu_button.h"
#include "dialogs/distance_graph.h"
#include "dialogs/distance_list_ctrls.h"
#include "prefs/preferences.h"
#include "ui/report_guard.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A QPointer turns null by itself when its widget is destroyed. As the window deletes itself on
// closing, Instance() then gives null instead of a dangling pointer.
QPointer<CDistanceExplorerView> gDistanceExplorer;
// Packed as alpha, red, green, blue: FF is fully opaque, then EB, EF and F4 give a pale blue-grey.
constexpr QRgb kLeftPanelColour = 0xFFEBEFF4u;

QLabel* Heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Works on a copy of the label's own font, so the heading differs from the plain labels in
    // weight alone.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// An up-down control beside an edit: the upper arrow raises the value.
QScrollBar* MakeSpinner(QLineEdit* edit, QWidget* parent)
{
    auto* spinner = new QScrollBar(Qt::Vertical, parent);
    // A vertical scroll bar has its minimum at the top, so its upper arrow would otherwise lower
    // the value.
    spinner->setInvertedAppearance(true);
    spinner->setFixedHeight(edit->sizeHint().height());
    return spinner;
}

} // namespace

CDistanceExplorerView* CDistanceExplorerView::Instance()
{
    return gDistanceExplorer;
}

CDistanceExplorerView* CDistanceExplorerView::ShowPalette()
{
    // Before the preferences exist a default rectangle stands in for the stored place.
    const CRect stored = g_pPreferences ? g_pPreferences->DistExpRect.Get() : CRect();
    return ShowPaletteWindow<CDistanceExplorerView, CDistanceExplorer>(gDistanceExplorer, stored);
}

CDistanceExplorerView::CDistanceExplorerView(std::unique_ptr<CDistanceExplorer> palette, QWidget* mainWindow)
    : CPaletteWindow(std::move(palette), mainWindow)
{
    setWindowTitle(Text(TextNumber::kTitle));
    // Makes a button that passes its own control number to OnButton. The number is captured by
    // value because the handler outlives this call; the button is also entered in buttons_, where
    // ShowModel looks it up.
    const auto makeButton = [this](int control, TextNumber caption) {
        auto* button = new QPushButton(Text(caption), this);
        // In a dialog Qt lets Enter press an auto-default button; with this off, Enter typed in an
        // edit does not set off a search or a tick change.
        button->setAutoDefault(false);
        SetControlId(button, control);
        connect(
            button, &QPushButton::clicked, this, [this, control] { RunReported([&] { owned_->OnButton(control); }); });
        buttons_[control] = button;
        return button;
    };

    // The left column: the "from" list, the "to" list and the range.
    auto* left = new QVBoxLayout;
    auto* fromHeading = Heading(Text(TextNumber::kFromHeading), this);
    SetControlId(fromHeading, CDistanceExplorer::kFromHeading);
    left->addWidget(fromHeading);
    fromList_ = new CFromListCtrl(owned_, this);
    SetControlId(fromList_, CDistanceExplorer::kFromList);
    // Stretch 2 here against 1 for the "to" list: of 300 pixels shared between them, about 200 go
    // to this list.
    left->addWidget(fromList_, 2);
    auto* fromButtons = new QHBoxLayout;
    fromButtons->addWidget(makeButton(CDistanceExplorer::kUntickFrom, TextNumber::kUntickCaption));
    fromButtons->addWidget(makeButton(CDistanceExplorer::kTickFrom, TextNumber::kTickCaption));
    left->addLayout(fromButtons);
    group_ = new QCheckBox(Text(TextNumber::kGroupCaption), this);
    SetControlId(group_, CDistanceExplorer::kGroupByElement);
    // Listens to clicked, which setChecked does not emit. ShowModel can therefore set the box from
    // the record without sending the change back to the palette.
    connect(
        group_, &QCheckBox::clicked, this, [this](bool on) { RunReported([&] { owned_->SetGroupByElement(on); }); });
    left->addWidget(group_);

    auto* toHeading = Heading(Text(TextNumber::kToHeading), this);
    SetControlId(toHeading, CDistanceExplorer::kToHeading);
    left->addWidget(toHeading);
    toList_ = new CToListCtrl(owned_, this);
    SetControlId(toList_, CDistanceExplorer::kToList);
    left->addWidget(toList_, 1);
    auto* toButtons = new QHBoxLayout;
    toButtons->addWidget(makeButton(CDistanceExplorer::kUntickTo, TextNumber::kUntickCaption));
    toButtons->addWidget(makeButton(CDistanceExplorer::kTickTo, TextNumber::kTickCaption));
    left->addLayout(toButtons);

    auto* rangeHeading = Heading(Text(TextNumber::kRangeHeading), this);
    SetControlId(rangeHeading, CDistanceExplorer::kRangeHeading);
    left->addWidget(rangeHeading);
    auto* range = new QGridLayout;
    rangeMax_ = new QLineEdit(this);
    rangeMin_ = new QLineEdit(this);
    rangeMaxSpinner_ = MakeSpinner(rangeMax_, this);
    rangeMinSpinner_ = MakeSpinner(rangeMin_, this);
    SetControlId(rangeMax_, CDistanceExplorer::kRangeMaxEdit);
    SetControlId(rangeMin_, CDistanceExplorer::kRangeMinEdit);
    SetControlId(rangeMaxSpinner_, CDistanceExplorer::kRangeMaxSpinner);
    SetControlId(rangeMinSpinner_, CDistanceExplorer::kRangeMinSpinner);
    range->addWidget(new QLabel(Text(TextNumber::kMaximumCaption), this), 0, 0);
    range->addWidget(rangeMax_, 0, 1);
    range->addWidget(rangeMaxSpinner_, 0, 2);
    range->addWidget(new QLabel(Text(TextNumber::kAngstromCaption), this), 0, 3);
    range->addWidget(new QLabel(Text(TextNumber::kMinimumCaption), this), 1, 0);
    range->addWidget(rangeMin_, 1, 1);
    range->addWidget(rangeMinSpinner_, 1, 2);
    range->addWidget(new QLabel(Text(TextNumber::kAngstromCaption), this), 1, 3);
    left->addLayout(range);
    left->addWidget(makeButton(CDistanceExplorer::kSearch, TextNumber::kSearchCaption));
    // The edit and spinner objects belong to the palette and are only given their widgets here,
    // which is why this constructor connects no signals for them.
    owned_->RangeMaxEdit().AttachView(rangeMax_, this);
    owned_->RangeMinEdit().AttachView(rangeMin_, this);
    owned_->RangeMaxSpinner().AttachView(rangeMaxSpinner_);
    owned_->RangeMinSpinner().AttachView(rangeMinSpinner_);

    // The right column: the view toggles, the histogram or the table, and their controls.
    auto* right = new QVBoxLayout;
    auto* toggles = new QHBoxLayout;
    graphToggle_ = new QToolButton(this);
    tableToggle_ = new QToolButton(this);
    graphToggle_->setText(Text(TextNumber::kGraphCaption));
    tableToggle_->setText(Text(TextNumber::kTableCaption));
    for (QToolButton* toggle : {graphToggle_, tableToggle_})
        toggle->setCheckable(true);
    SetControlId(graphToggle_, CDistanceExplorer::kGraphToggle);
    SetControlId(tableToggle_, CDistanceExplorer::kTableToggle);
    // The two toggles are not an exclusive group in Qt's sense; ShowModel sets their checks, one
    // the opposite of the other, from the palette's view.
    connect(graphToggle_, &QToolButton::clicked, this, [this] { RunReported([&] { owned_->SetGraphView(true); }); });
    connect(tableToggle_, &QToolButton::clicked, this, [this] { RunReported([&] { owned_->SetGraphView(false); }); });
    toggles->addStretch(1);
    toggles->addWidget(graphToggle_);
    toggles->addWidget(tableToggle_);
    toggles->addStretch(1);
    right->addLayout(toggles);
    graph_ = new CDistanceGraph(owned_, this);
    table_ = new CDistanceTable(owned_, this);
    SetControlId(graph_, CDistanceExplorer::kGraph);
    SetControlId(table_, CDistanceExplorer::kTable);
    // Histogram and table sit one below the other with equal stretch. ShowModel hides one of them,
    // and since a hidden widget takes no room in a layout, the other fills the space.
    right->addWidget(graph_, 1);
    right->addWidget(table_, 1);
    status_ = new QLabel(this);
    SetControlId(status_, CDistanceExplorer::kStatus);
    right->addWidget(status_);
    auto* bottom = new QHBoxLayout;
    binCaption_ = new QLabel(Text(TextNumber::kBinSizeCaption), this);
    binSize_ = new QLineEdit(this);
    binSlider_ = new QSlider(Qt::Horizontal, this);
    binUnit_ = new QLabel(Text(TextNumber::kAngstromCaption), this);
    SetControlId(binSize_, CDistanceExplorer::kBinSizeEdit);
    SetControlId(binSlider_, CDistanceExplorer::kBinSizeSlider);
    owned_->BinSizeEdit().AttachView(binSize_, this);
    owned_->BinSizeSlider().AttachView(binSlider_);
    options_ = MakeCommandMenuButton(this,
        {CDistanceExplorer::kColourByElement, CDistanceExplorer::kPerUnitVolume, CDistanceExplorer::kShowGrids,
            CDistanceExplorer::kShowLabels, CDistanceExplorer::kUseShadows, CDistanceExplorer::kCopyHistogram,
            CDistanceExplorer::kSaveBitmap, CDistanceExplorer::kSavePicture},
        owned_);
    options_->setText(Text(TextNumber::kOptionsCaption));
    SetControlId(options_, CDistanceExplorer::kOptionsButton);
    bottom->addWidget(binCaption_);
    bottom->addWidget(binSize_);
    bottom->addWidget(binUnit_);
    bottom->addWidget(binSlider_, 1);
    bottom->addWidget(makeButton(CDistanceExplorer::kReport, TextNumber::kReportCaption));
    bottom->addWidget(options_);
    right->addLayout(bottom);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 2);
    // Relies on the base window having installed a QVBoxLayout. Index 0 puts the columns above
    // whatever the base has laid out already, and the stretch gives them the spare height.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, columns, 1);
    if (ApplyButton())
        ApplyButton()->hide();
    // The palette opens at its smallest size.
    resize(QSize(760, 520).expandedTo(minimumSizeHint()));
    // Has to follow the resize, since size() is now the opening size. With a minimum hint of 800
    // by 400, expandedTo takes the larger value each way and the window can't shrink below 800 by
    // 520.
    setMinimumSize(size());
    // Closed, the palette goes with its records: the next showing starts afresh.
    setAttribute(Qt::WA_DeleteOnClose);

    // Connected once the controls are complete, then ShowModel is called directly, so the window
    // is filled without waiting for a first change.
    owned_->OnChanged([this] { ShowModel(); });
    ShowModel();
    // Comes after ShowModel, which settles whether the list is enabled; a disabled widget can't
    // take the focus.
    CUtils::FocusControl(this, fromList_);
}

// The middle of the gap between the "from" list and the results widget now showing: a right edge
// of 250 and a left edge of 259 give 254. The visible widget is asked because a layout does not
// keep a hidden one's geometry up to date. Before the window is shown neither is visible, and the
// histogram is used.
int CDistanceExplorerView::DividerX() const
{
    const QWidget* shown = table_->isVisible() ? static_cast<const QWidget*>(table_) : graph_;
    return (fromList_->geometry().right() + shown->geometry().left()) / 2;
}

void CDistanceExplorerView::paintEvent(QPaintEvent* event)
{
    // The base paints first, since the panel would otherwise be covered, and before the painter
    // below is made, since a widget can have only one active painter.
    CPaletteWindow::paintEvent(event);
    // The lists' side stands on a panel of its own, divided from the results by a line.
    QPainter painter(this);
    const int x = DividerX();
    // Covers columns 0 to x - 1, so the line drawn at x borders the panel. Child widgets paint
    // after their parent and stay on top of it.
    painter.fillRect(QRect(0, 0, x, height()), QColor::fromRgba(kLeftPanelColour));
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.drawLine(x, 0, x, height());
}

// Gives null for a number no button was made with. It uses find because operator[] would add an
// empty entry for an unknown number.
QPushButton* CDistanceExplorerView::Button(int control) const
{
    const auto found = buttons_.find(control);
    return found == buttons_.end() ? nullptr : found->second;
}

// Copies everything on each call instead of tracking what changed, so a new control that depends
// on the palette's state needs its line here.
void CDistanceExplorerView::ShowModel()
{
    const CDistanceExplorer::ControlStates states = owned_->States();
    const bool graph = owned_->GraphView();
    // Read once and handed to both lists: the call also clears the request, so asking separately
    // for each list would leave the second one where it was scrolled.
    const bool toTop = owned_->TakeListsToTop();
    fromList_->Refresh(toTop);
    toList_->Refresh(toTop);
    table_->Refresh();
    graph_->update();
    fromList_->setEnabled(states.lists);
    toList_->setEnabled(states.lists);
    // These lookups are used without a null check, so each number named here must have gone
    // through makeButton in the constructor.
    Button(CDistanceExplorer::kUntickFrom)->setEnabled(states.untickFrom);
    Button(CDistanceExplorer::kTickFrom)->setEnabled(states.tickFrom);
    Button(CDistanceExplorer::kUntickTo)->setEnabled(states.untickTo);
    Button(CDistanceExplorer::kTickTo)->setEnabled(states.tickTo);
    Button(CDistanceExplorer::kSearch)->setEnabled(states.search);
    group_->setChecked(owned_->Current().groupByElement);
    graphToggle_->setChecked(graph);
    tableToggle_->setChecked(!graph);
    graph_->setVisible(graph);
    table_->setVisible(!graph);
    // Bin size and options apply to the histogram and vanish with it. The casts give the braced
    // list a single element type.
    for (QWidget* control : {static_cast<QWidget*>(binCaption_), static_cast<QWidget*>(binSize_),
             static_cast<QWidget*>(binSlider_), static_cast<QWidget*>(binUnit_), static_cast<QWidget*>(options_)})
        control->setVisible(graph);
    // The options button is left out on purpose of this second list: it does not depend on there
    // being results.
    for (QWidget* control : {static_cast<QWidget*>(binCaption_), static_cast<QWidget*>(binSize_),
             static_cast<QWidget*>(binSlider_), static_cast<QWidget*>(binUnit_)})
        control->setEnabled(states.results);
    QPushButton* report = Button(CDistanceExplorer::kReport);
    // The report belongs to the table view, the reverse of the bin-size controls.
    report->setVisible(!graph);
    report->setEnabled(states.results);
    status_->setText(owned_->StatusText());
    Refresh();
}
