#include "current/DgvUnit.h"

#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"

#include <QVBoxLayout>

QPointer<TDgvUnit> DgvUnit;

namespace {
int listMarks = 0;
}

LoadListMark::LoadListMark()
{
    ++listMarks;
    if (DgvUnit)
        DgvUnit->listLoading = true;
}

LoadListMark::~LoadListMark()
{
    if (--listMarks <= 0 && DgvUnit)
        DgvUnit->listLoading = false;
}

TDgvUnit::TDgvUnit(QWidget* parent) : QWidget(parent)
{
    setObjectName("DgvUnit");
    setAutoFillBackground(true);
    lv1 = new platform::StringGrid(this);
    lv1->setObjectName("lv1");
    lv1->SetFixedRows(2);
    lv1->SetDefaultRowHeight(21);
    lv1->SetColCount(2);
    lv1->SetRowCount(2);
    lv1->SetColWidth(0, 0);
    lv1->SetCells(0, 0, "No");
    lv1->SetRowSelect(true);
    lv1->SetDefaultAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->addWidget(lv1);
    RefreshItemList();
}

void TDgvUnit::RefreshItemList()
{
    LoadListMark mark;
    FanSelProject& project = TheFanSelProject();
    const int count = project.GetItemCount();
    lv1->SetRowCount(2 + count);
    for (int i = 0; i < count; ++i) {
        lv1->SetCells(0, i + 2, std::to_string(i));
        lv1->AddCheckBox(1, i + 2, false);
    }
    currentItem_ = count > 0 ? project.items.Get(0) : nullptr;
    if (count > 0)
        lv1->SetRow(2);
}

void TDgvUnit::ForgetProjectItems()
{
    LoadListMark mark;
    currentItem_ = nullptr;
    checkedRows_.clear();
    lv1->SetRowCount(2);
}

void TDgvUnit::RememberCheckedRows()
{
    checkedRows_.clear();
    for (int row = 2; row < lv1->RowCount(); ++row)
        if (lv1->CheckBoxState(1, row).value_or(false))
            checkedRows_.push_back(lv1->RowNumber(row));
}

void TDgvUnit::FormKeyPress(QObject*, int) {}

FanSelItem* TDgvUnit::GetRowItem(int row) const
{
    const int index = lv1->RowNumber(row);
    return index < 0 ? nullptr : TheFanSelProject().items.Get(index);
}
