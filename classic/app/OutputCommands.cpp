/*
 * Connects the main window's five output actions to handlers that read either the selected item or
 * the rows ticked in column 0 of lv1. Report handlers pass the items to a COutputReport made for
 * that call and dropped at its end. Drawing handlers pass each item with a drawing name to the
 * shared drawing tool. Only the save request in tmpSaveDlg outlives a call, so the list dialog
 * keeps its settings between uses.
 */
#include "classic/app/OutputCommands.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/app/OutputReport.h"
#include "classic/project/DwgTool.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"

#include <QAction>
#include <QTreeWidget>

#include <memory>

namespace classic {

// Making the window the Qt parent ties this object's lifetime to the window, and the lambdas
// capture this, so their connections end when it is destroyed.
COutputCommands::COutputCommands(TNorvoMainForm& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("OutputCommands"));
    connect(form.act_Report, &QAction::triggered, this, [this] { act_ReportExecute(); });
    connect(form.act_ReportBatch, &QAction::triggered, this, [this] { act_ReportBatchExecute(); });
    connect(form.act_outputAll, &QAction::triggered, this, [this] { act_outputAllExecute(); });
    connect(form.act_OutputDwg, &QAction::triggered, this, [this] { act_OutputDwgExecute(); });
    connect(form.act_DwgBatch, &QAction::triggered, this, [this] { act_DwgBatchExecute(); });
}

// The caller gets a raw pointer it need not delete, because the window deletes its children.
COutputCommands* AttachOutputCommands(TNorvoMainForm& form) { return new COutputCommands(form); }

void COutputCommands::act_ReportExecute()
{
    FanSelItem* item = form_.SelectedItem();
    // Nothing opens when there is no selection or the item has no chosen candidate.
    if (!item || !item->HasSelectedResult())
        return;
    COutputReport output;
    output.PreviewItemSheet(*item);
}

void COutputCommands::act_ReportBatchExecute()
{
    // Rows are collected top to bottom exactly as ticked; null items and items without a chosen
    // candidate are skipped inside PreviewSheets, not here.
    std::vector<FanSelItem*> ticked;
    QTreeWidget& list = *form_.lv1;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list.topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ticked.push_back(form_.ItemOfRow(row));
    }
    COutputReport output;
    output.PreviewSheets(ticked);
}

void COutputCommands::act_outputAllExecute()
{
    // An empty project shows the message and never opens the dialog.
    if (form_.Project().Items.Count() == 0) {
        platform::MessageBox(LgText("TNorvoMainForm *", "无输出项目"), platform::ApplicationTitle(), platform::MB_OK);
        return;
    }
    // The list is written as a workbook of today's format, so it carries that format's extension.
    tmpSaveDlg.filter = "Excel File(*.xlsx)|*.xlsx";
    const auto chosen = platform::SaveFileDialog(tmpSaveDlg);
    // A cancelled dialog yields an empty result and nothing is written.
    if (!chosen)
        return;
    // The chosen name's extension is replaced, so "list.xls" becomes "list.xlsx".
    const std::string path = COutputReport::WorkbookPath(chosen->path);
    // This runs before the report is filled, so anything it writes to the item is in the list.
    form_.PanelToItem();
    COutputReport output;
    output.ExportProjectListToExcel(path);
}

void COutputCommands::act_OutputDwgExecute()
{
    FanSelItem* item = form_.SelectedItem();
    // An item without a drawing name is skipped silently, with the same arguments the batch uses.
    if (item && !item->DrawingName.empty())
        TheDwgTool().ExportDxf(*item, true, 0);
}

void COutputCommands::act_DwgBatchExecute()
{
    QTreeWidget& list = *form_.lv1;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list.topLevelItem(i);
        if (row->checkState(0) != Qt::Checked)
            continue;
        FanSelItem* item = form_.ItemOfRow(row);
        if (item && !item->DrawingName.empty())
            TheDwgTool().ExportDxf(*item, true, 0);
    }
}

} // namespace classic
