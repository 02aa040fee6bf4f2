/*
 * Builds the candidate pop-up's controls at fixed positions and routes grid and button events,
 * while the ResultViewMsg model fills the grids and places the window. The grid lv1 has two header
 * rows (title and unit), and RowNumber maps each data row to its candidate index, so sorting does
 * not break the link. Selecting a row first asks the model to restore the previously remembered
 * row, then shows the new candidate's curves and octaves. A header click sorts, and "应用" or a
 * double click commits through CSelectViewCom. Showing syncs the selection from the model, and
 * hiding forgets the remembered row.
 */
#include "classic/app/ResultViewForm.h"

#include "classic/app/CurveViewForm.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/app/SelectViewCom.h"
#include "classic/project/FanSelItem.h"
#include "common/lang/MultiLanguage.h"
#include "platform/gui/StringGrid.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QShowEvent>
#include <QToolButton>

namespace classic {

namespace {

constexpr const char* Group = "TResultViewForm *";
// GridHeight 190 and LowerTop 193 leave a 3-pixel gap between the candidate grid and the two lower
// boxes.
constexpr int GridHeight = 190;
constexpr int LowerTop = 193;
constexpr int OctaveWidth = 345;
constexpr int OctaveHeight = 125;
// Row 0 holds the column titles and row 1 the units.
constexpr int HeaderRows = 2;

std::string Tr(const std::string& chinese) { return LgText(Group, chinese); }

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TResultViewForm::TResultViewForm(ResultViewMsg& model)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), model_(model)
{
    setObjectName(QStringLiteral("ResultViewForm"));
    BuildControls();
    lgForm_.SetForm(this);
    ConnectEvents();
}

TResultViewForm::~TResultViewForm() = default;

void TResultViewForm::BuildControls()
{
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(QStringLiteral("QWidget#ResultViewForm { border: 1px solid #0000ff; }"));

    lv1 = Named(new platform::StringGrid(this), "lv1");
    lv1->setGeometry(0, 0, ClientWidth, GridHeight);
    lv1->SetFixedRows(HeaderRows);
    lv1->SetDefaultRowHeight(21);
    lv1->SetDefaultColWidth(64);
    lv1->SetRowSelect(true);
    lv1->SetEditing(false);
    lv1->SetColSizing(true);
    lv1->SetDefaultAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // Every cell, header or data, gets the same bottom-centred alignment.
    lv1->OnGetAlignment = [](int, int) -> Qt::Alignment { return Qt::AlignHCenter | Qt::AlignBottom; };

    gb1 = Named(new QGroupBox(QString::fromUtf8("风机八倍频"), this), "gb1");
    gb1->setGeometry(0, LowerTop, OctaveWidth, OctaveHeight);
    StringGrid2 = Named(new platform::StringGrid(gb1), "StringGrid2");
    StringGrid2->setGeometry(5, 20, OctaveWidth - 10, OctaveHeight - 26);
    StringGrid2->SetColCount(10);
    StringGrid2->SetRowCount(4);
    StringGrid2->SetFixedRows(1);
    StringGrid2->SetDefaultRowHeight(21);
    StringGrid2->SetEditing(false);
    StringGrid2->SetColWidth(0, 47);
    for (int column = 1; column < 10; ++column)
        StringGrid2->SetColWidth(column, 31);
    StringGrid2->SetDefaultAlignment(Qt::AlignCenter);
    // Column 0 labels the rows, columns 1 to 8 are the octave bands and column 9 is the total,
    // matching where the model writes the values.
    const char* bands[] = {"HZ", "63", "125", "250", "500", "1k", "2k", "4k", "8k", "合成"};
    for (int column = 0; column < 10; ++column)
        StringGrid2->SetCells(column, 0, Tr(bands[column]));
    const char* rows[] = {"Lw", "Lw(A)", "Lp(A)"};
    for (int row = 1; row <= 3; ++row)
        StringGrid2->SetCells(0, row, Tr(rows[row - 1]));

    SpeedButton1 = Named(new QToolButton(this), "SpeedButton1");
    SpeedButton1->setText(QString::fromUtf8("应用"));
    // Centred under the octave box: x = (345 - 90) / 2 = 127, and 45 pixels above the bottom edge.
    SpeedButton1->setGeometry((OctaveWidth - 90) / 2, ClientHeight - 45, 90, 30);

    GroupBox1 = Named(new QGroupBox(QString::fromUtf8("曲线图"), this), "GroupBox1");
    // The curve box takes the remaining area: 750 - 345 - 5 = 400 wide and 503 - 193 = 310 high.
    GroupBox1->setGeometry(OctaveWidth + 5, LowerTop, ClientWidth - OctaveWidth - 5, ClientHeight - LowerTop);
    pViewForm = new TCurveViewForm(GroupBox1);
    // Sized to the group's client area, centred in it.
    pViewForm->setGeometry(GroupBox1->contentsRect());
    pViewForm->show();
}

void TResultViewForm::ConnectEvents()
{
    lv1->OnClickCell = [this](int row, int column) { lv1ClickCell(row, column); };
    lv1->OnSelectionChanged = [this] { lv1SelectCell(lv1->Row()); };
    lv1->OnDblClickCell = [this](int row, int column) { lv1DblClickCell(row, column); };
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

// Leaves two header rows and one blank row; the model's FillRows starts its data rows at RowCount
// - 1, that is row 2.
void TResultViewForm::ClearGrid()
{
    lv1->ClearAll();
    lv1->SetRowCount(3);
    lv1->SetColCount(1);
    for (int row = 0; row < 3; ++row)
        lv1->SetCells(0, row, "");
}

// The curve view always selects the index. The octave box is enabled only when the model filled
// it, which needs an in-range candidate of a kind that has octave values.
void TResultViewForm::ShowCandidateDetails(FanSelItem* item, int index)
{
    pViewForm->SelectCandidate(index);
    bool filled = false;
    if (item && index >= 0 && index < item->Results.GetCount())
        filled = model_.ShowOctaves(*item->Results.GetItem(index));
    gb1->setEnabled(filled);
}

// Each call flips the direction, even when the column changes.
void TResultViewForm::SortByColumn(int column)
{
    platform::GridSortSettings& sort = lv1->SortSettings();
    sort.direction = sort.direction == platform::GridSortDirection::Ascending ? platform::GridSortDirection::Descending
                                                                              : platform::GridSortDirection::Ascending;
    sort.column = column;
    const int key = model_.KeyOfColumn(column);
    // Automatic formatting is off for columns whose key is 1, 2 or 3.
    sort.autoFormat = key != 1 && key != 2 && key != 3;
    // The remembered row follows its candidate.
    const int remembered = RememberedRow != 0 ? lv1->RowNumber(RememberedRow) : -1;
    lv1->QSort();
    if (remembered >= 0)
        RememberedRow = lv1->FindRowNumber(remembered);
}

// ---- events -----------------------------------------------------------------------------------

void TResultViewForm::showEvent(QShowEvent* event)
{
    // Base handlers run first, then the form's own handler.
    QWidget::showEvent(event);
    FormShow();
}

void TResultViewForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    FormDeactivate();
}

void TResultViewForm::FormShow()
{
    // The curve view is fitted to the box again each time the pop-up shows.
    pViewForm->setGeometry(GroupBox1->contentsRect());
    model_.SyncSelection();
}

// A pop-up closes when it loses focus; it is only hidden, never destroyed.
void TResultViewForm::FormDeactivate()
{
    // Cleared so the next showing does not restore a row of an earlier list.
    RememberedRow = 0;
    if (isVisible())
        hide();
}

void TResultViewForm::lv1ClickCell(int row, int column)
{
    // Only header rows react to a click; data-row clicks are handled when the selection changes.
    if (row < HeaderRows)
        SortByColumn(column);
}

void TResultViewForm::lv1SelectCell(int row)
{
    if (row < HeaderRows || row >= lv1->RowCount())
        return;
    // The previous row is rewritten from its stored candidate before the new row is remembered,
    // which undoes any recalculated values shown in it.
    if (RememberedRow != 0)
        model_.RestoreRow(lv1->RowNumber(RememberedRow), RememberedRow);
    RememberedRow = row;
    ShowCandidateDetails(model_.ShownItem(), lv1->RowNumber(row));
}

void TResultViewForm::lv1DblClickCell(int row, int /*column*/)
{
    if (row >= HeaderRows)
        SpeedButton1Click();
}

// Row, candidate index, item and controller are all checked before the commit, and the pop-up
// hides only after a commit.
void TResultViewForm::SpeedButton1Click()
{
    const int row = lv1->Row();
    if (row < HeaderRows || row >= lv1->RowCount())
        return;
    const int index = lv1->RowNumber(row);
    FanSelItem* item = model_.ShownItem();
    CSelectViewCom* controller = CSelectViewCom::GetInstance();
    if (!item || !controller || index < 0 || index >= item->Results.GetCount())
        return;
    controller->CommitResult(*item, index);
    hide();
}

} // namespace classic
