/*
 * Drives the main window's selection panel: it fills the panel's pages and series lists from an
 * item and the catalogue, reads them back into a FanSelItem, runs the selection and commits a
 * recommended candidate. A run goes RunSelection, then ReadDuty, the kind page's Read method and
 * the series filters, then the item's selection calculator, FindRecommended and CommitResult,
 * which refreshes the tree row, type picture, result pop-up, parts and curve view. Showing an item
 * goes ShowItem, SetCategory, BuildSeriesLists and then ShowKindPage, and SeriesListChanged picks
 * the page again. The state kept between calls is the chosen category index, the last shown item's
 * id and the instance pointer that GetInstance returns.
 */
#include "classic/app/SelectViewCom.h"

#include "classic/app/CurveViewForm.h"
#include "classic/app/GlobalData.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/app/PartSelectMng.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/app/SeriesListForm.h"
#include "classic/app/ShowMapForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "classic/selection/ResultRecord.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ControlEdit.h"
#include "controls/WaitProgres.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/gui/GuiDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <functional>

namespace classic {

namespace {

// Translation group that Text passes to LgText for every panel message.
constexpr const char* Group = "CSelectViewCom *";
// Set by the constructor; the destructor clears it only while it still points at that object, so
// destroying an older instance leaves a newer one reachable.
CSelectViewCom* g_instance = nullptr;

// Page indices of nbk1, the stacked panel; pages 1 to 4 follow the category kinds 0 to 3 plus one.
enum Page { DefaultPage = 0, BeltPage = 1, DirectPage = 2, AxialPage = 3, PipePage = 4 };

// Converts the edit's QString through the platform encoding helpers.
std::string TextOf(const QLineEdit* edit) { return platform::FromQ(edit->text()); }

// Trims the text as a QString and converts back, so whitespace-only input ends up as an empty
// string.
std::string Trimmed(const std::string& text) { return platform::FromQ(platform::ToQ(text).trimmed()); }

// The id of the checked button of the group's QButtonGroup; -1 when the group has none or no
// button is checked (QButtonGroup::checkedId gives -1 then).
int RadioIndex(const QGroupBox* group)
{
    const auto* buttons = group->findChild<QButtonGroup*>();
    return buttons ? buttons->checkedId() : -1;
}

// An id with no button, or a group without a QButtonGroup, leaves the checked state unchanged.
void SetRadioIndex(QGroupBox* group, int index)
{
    auto* buttons = group->findChild<QButtonGroup*>();
    if (!buttons)
        return;
    if (QAbstractButton* button = buttons->button(index))
        button->setChecked(true);
}

// The ';'-separated entries of a list text, as a set of whole names.
bool ListHolds(const std::string& list, const std::string& name)
{
    // Entries are cut at each ';' and compared whole, so "a;bc" holds "bc" but not "b"; a trailing
    // ';' adds one final empty entry.
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, name) == 0 && end - start == name.size())
            return true;
        start = end + 1;
    }
    return false;
}

// The list takes the new entry as its parent; the flags allow ticking but not selecting, so
// entries act only as check boxes.
QListWidgetItem* AddCheckEntry(QListWidget* list, const std::string& text, bool ticked)
{
    auto* entry = new QListWidgetItem(platform::ToQ(text), list);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    entry->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return entry;
}

// The page of a kind: belt, direct and pipe pages carry the placement buttons (rows 0, 1, 2 of the
// window's table).
int PlacementRow(int page) { return page == BeltPage ? 0 : page == DirectPage ? 1 : 2; }

} // namespace

// Registers this object as the one GetInstance returns.
CSelectViewCom::CSelectViewCom(TNorvoMainForm& form, TSeriesListForm& seriesList) : form_(form), seriesList_(seriesList)
{
    g_instance = this;
}

CSelectViewCom::~CSelectViewCom()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CSelectViewCom* CSelectViewCom::GetInstance() { return g_instance; }

std::string CSelectViewCom::Text(const std::string& chinese) const { return LgText(Group, chinese); }

std::string CSelectViewCom::AllText() const { return Text("全部"); }

// -1 (no category chosen) gives null; otherwise the catalogue's category at that index.
CCategory* CSelectViewCom::Category() const
{
    return categoryIndex_ < 0 ? nullptr : TheParaData().Categories.Get(categoryIndex_);
}

// Shows the given, already translated text as a warning titled with the translated error word.
void CSelectViewCom::Refuse(const std::string& chinese) const
{
    platform::MessageBox(chinese, Text("错误"), platform::MB_ICONWARNING);
}

// Marks the main window's project as changed.
void CSelectViewCom::Modified() const { form_.Project().Modified = true; }

// ---- the selection run ----------------------------------------------------------------------

// A duty of 0 or less would reach the square roots and logarithms of the selections: refused.
bool CSelectViewCom::ReadDuty(const std::string& text, const std::string& word, double& value) const
{
    const double number = platform::CStrtod(text);
    // The trim check refuses blank text, and !(number > 0) refuses zero, negatives and NaN alike;
    // for example "0" and "   " are both refused.
    if (Trimmed(text).empty() || !(number > 0)) {
        std::string message = Text("请输入%s");
        const std::size_t at = message.find("%s");
        const std::string inner = Text(word);
        // The translated field name replaces "%s"; if a translation lacks "%s", the name is
        // appended instead.
        message = at == std::string::npos ? message + inner : message.replace(at, 2, inner);
        Refuse(message);
        return false;
    }
    value = number;
    return true;
}

void CSelectViewCom::ReadSeriesRows(FanSelItem& item) const
{
    const std::string all = AllText();
    // A hidden row, or an edit showing the translated "all" word, stores an empty list and sets
    // the all flag.
    auto read = [&](QWidget* row, QLineEdit* edit, std::string& list, bool& allFlag) {
        const std::string text = TextOf(edit);
        if (row->isHidden() || text == all) {
            list.clear();
            allFlag = true;
        } else {
            list = text;
            allFlag = false;
        }
    };
    read(form_.Panel4, form_.edtModelList1, item.SeriesList, item.AllSeries);
    read(form_.Panel1, form_.edtModelList2, item.SubSeriesList, item.AllSubSeries);
}

void CSelectViewCom::RunSelection(FanSelItem& item)
{
    // Without a category nothing is touched.
    CCategory* category = Category();
    if (!category)
        return;
    // The old results and drive state are dropped and the project marked changed before any input
    // is checked, so a refused duty still leaves the item without candidates.
    item.BeltDriveState = 0;
    item.ClearResults();
    item.Category = category->Name;
    Modified();

    // Flow, pressure and air density are checked in turn; the first refusal shows one message and
    // stops the run.
    if (!ReadDuty(TextOf(form_.edtFlow), "风量", item.Flow) || !ReadDuty(TextOf(form_.edtPres), "风压", item.Pressure) ||
        !ReadDuty(TextOf(form_.edtAirDensity), "空气密度", item.AirDensity))
        return;
    item.SafetyMargin = platform::CStrtod(TextOf(form_.edtSafeCoff));
    item.UseSafetyMargin = form_.cbxSafeCoff->isChecked();
    item.FlowUnit = form_.cbbFlowUnit->currentIndex();
    item.PressureUnit = form_.cbbPresUnit->currentIndex();
    item.PressureType = form_.cbbPresType->currentIndex();
    item.Frequency = form_.cbbHzType->currentIndex();
    item.Voltage = form_.ComboBox4->currentIndex();
    ReadSeriesRows(item);

    // A category page that is not one of the four kind pages sets Kind -1 and still runs.
    bool pageRead = true;
    switch (form_.nbk1->currentIndex()) {
    case BeltPage: pageRead = ReadBeltPage(item); break;
    case DirectPage: pageRead = ReadDirectPage(item); break;
    case AxialPage: pageRead = ReadAxialPage(item); break;
    case PipePage: pageRead = ReadPipePage(item); break;
    default: item.Kind = -1; break;
    }
    if (!pageRead)
        return;

    // A hidden row adds no filter; a visible empty edit is refused; an edit equal to the list's
    // first, "all" entry leaves the filter empty, which means every series.
    auto filter = [&](QWidget* row, QLineEdit* edit, QListWidget* list, const char* refusal, std::string& out) {
        if (row->isHidden())
            return true;
        const std::string text = TextOf(edit);
        if (text.empty()) {
            Refuse(Text(refusal));
            return false;
        }
        // An empty list has no "all" entry yet: the translated word stands for it.
        const QString all = list->count() > 0 ? list->item(0)->text() : platform::ToQ(AllText());
        if (platform::ToQ(text) != all)
            out = text;
        return true;
    };
    std::string seriesFilter;
    std::string subSeriesFilter;
    if (!filter(form_.Panel4, form_.edtModelList1, seriesList_.clbModelList1, "请选择风机系列", seriesFilter) ||
        !filter(form_.Panel1, form_.edtModelList2, seriesList_.clbModelList2, "请选择子系列风机系列", subSeriesFilter))
        return;

    // The selection works on SI copies of the duty; Flow and Pressure keep the values in the units
    // the user chose.
    item.FlowM3h = item.Flow;
    item.PressurePa = item.Pressure;
    DutyToSI(item.FlowM3h, item.PressurePa, item.FlowUnit, item.PressureUnit);
    // The shared result store is emptied before the calculator fills it.
    TheCalResult().Clear();
    {
        // The block limits the progress window's life to the selection run, so it is gone before
        // the result pop-up or a message appears.
        CCutomProgres wait(Text("正在选型，请稍候..."), &form_);
        GetSelectCal(&item)->RunSelection(seriesFilter, subSeriesFilter);
    }
    // Candidates found: the recommended one is committed and the pop-up lists them all; none
    // found: an information message only.
    if (item.Results.GetCount() > 0) {
        CommitResult(item, FindRecommended(item));
        if (ResultViewMsg* results = ResultViewMsg::GetInstance())
            results->ShowCandidates(item);
    } else {
        platform::MessageBox(Text("无此匹配"), Text("信息"), platform::MB_ICONINFORMATION);
    }
}

// Reruns an item from its stored inputs without reading the panel: no duty checks, no series
// filters and no progress window.
void CSelectViewCom::RunStoredSelection(FanSelItem& item, QTreeWidgetItem* row)
{
    TheCalResult().Clear();
    item.ClearResults();
    // Replaced candidates take their drive designs with them.
    item.BeltDriveState = 0;
    Modified();
    item.FlowM3h = item.Flow;
    item.PressurePa = item.Pressure;
    DutyToSI(item.FlowM3h, item.PressurePa, item.FlowUnit, item.PressureUnit);
    GetSelectCal(&item)->RunSelection({}, {});
    if (item.Results.GetCount() == 0)
        return;
    // The recommendation is set directly rather than through CommitResult, so the pop-up, parts
    // and curve view are not refreshed here; only the given tree row is filled again.
    item.Selected = FindRecommended(item);
    item.UpdateKeyValues();
    if (row)
        form_.FillRow(row, item);
}

// Returns the index of the first candidate matching the catalogue's first-choice row for the
// item's SI duty; 0, the first candidate, when no map entry, row or candidate matches.
int CSelectViewCom::FindRecommended(FanSelItem& item)
{
    CParaData& catalogue = TheParaData();
    // Looks up the category with the item's fan use first, then the category with an empty use,
    // e.g. "X__supply" then "X__".
    std::string key = item.Category + "__" + item.FanUse;
    if (!catalogue.GetFirstSelMap().Exists(key)) {
        key = item.Category + "__";
        if (!catalogue.GetFirstSelMap().Exists(key))
            return 0;
    }
    CFanFirstSel_Key* rows = catalogue.GetFirstSelMap().Get(key);
    const CFanFirstSel* row = rows ? rows->FindRow(item.FlowM3h, item.PressurePa) : nullptr;
    if (!row)
        return 0;
    // A pattern of "?" accepts any text in that slot; otherwise the candidate's text slot must
    // equal the pattern.
    auto matches = [&](const ::CResultRecord& candidate, int slot) {
        return row->Patterns[static_cast<std::size_t>(slot)] == "?" ||
               ResultTextAt(candidate.texts, slot) == row->Patterns[static_cast<std::size_t>(slot)];
    };
    for (int i = 0; i < item.Results.GetCount(); ++i) {
        const ::CResultRecord* candidate = item.Results.GetItem(i);
        if (!candidate || !matches(*candidate, 0) || !matches(*candidate, 1) || !matches(*candidate, 2))
            continue;
        // Slots 0 to 2 are checked for every candidate; a kind 2 candidate must match slots 3 and
        // 4 as well.
        if (candidate->kind != 2 || (matches(*candidate, 3) && matches(*candidate, 4)))
            return i;
    }
    return 0;
}

// Commits the index on the item and brings every view that shows the choice up to date; the index
// passed in is returned unchanged.
int CSelectViewCom::CommitResult(FanSelItem& item, int index)
{
    item.CommitResult(index);
    Modified();
    if (QTreeWidgetItem* row = form_.RowOfItem(item))
        form_.FillRow(row, item);
    if (item.HasSelectedResult())
        form_.SetTypePicture(ResultTextAt(item.Results.GetItem(item.Selected)->texts, 9));
    if (ResultViewMsg* results = ResultViewMsg::GetInstance())
        results->SyncSelection();
    // Button3 is only enabled for kind 0 items.
    form_.Button3->setEnabled(item.GetKind() == 0);
    if (auto* parts = form_.findChild<CPartSelectMng*>())
        parts->ShowItemParts();
    ShowInMainCurveView(form_, item);
    return index;
}

bool CSelectViewCom::ReadBeltPage(FanSelItem& item)
{
    item.Kind = 0;
    item.OutletType = RadioIndex(form_.rgOutFanType);
    // sbtnLinkMode1, 2 and 3 give arrangements 0, 1 and 2; with none checked the value is 2.
    item.DriveArrangement = form_.sbtnLinkMode1->isChecked() ? 0 : form_.sbtnLinkMode2->isChecked() ? 1 : 2;
    // The placement tag packs two values: tag 6, for example, gives Rotation 1 and OutletAngle 2;
    // ShowPosition packs them back the same way.
    const int tag = PositionTag(BeltPage);
    item.Rotation = tag / 4;
    item.OutletAngle = tag % 4;
    // A hidden resistance group stores 0, not the edit's text.
    item.BoxResistance = form_.gbExPres->isHidden() ? 0 : platform::CStrtod(TextOf(form_.edtExPres));
    return true;
}

bool CSelectViewCom::ReadDirectPage(FanSelItem& item)
{
    item.Kind = 1;
    const int tag = PositionTag(DirectPage);
    item.Rotation = tag / 4;
    item.OutletAngle = tag % 4;
    item.BoxResistance = form_.GroupBox13->isHidden() ? 0 : platform::CStrtod(TextOf(form_.edtExPresD));
    return true;
}

bool CSelectViewCom::ReadAxialPage(FanSelItem& item)
{
    item.Kind = 2;
    bool any = false;
    // The first four entries of CheckListBox1 give the pole choices; a missing entry counts as
    // unticked.
    for (int i = 0; i < 4; ++i) {
        const QListWidgetItem* entry = form_.CheckListBox1->item(i);
        item.Poles[static_cast<std::size_t>(i)] = entry && entry->checkState() == Qt::Checked;
        any = any || item.Poles[static_cast<std::size_t>(i)];
    }
    // At least one pole count must be ticked, or the run is refused.
    if (!any) {
        Refuse(Text("请选择电机极数"));
        return false;
    }
    item.AxialLowerDeviation = static_cast<double>(platform::CAtol(TextOf(form_.MVQEdit1)));
    item.AxialUpperDeviation = static_cast<double>(platform::CAtol(TextOf(form_.MVQEdit2)));
    item.OutlineType = RadioIndex(form_.RadioGroup2);
    item.BladeMaterial = RadioIndex(form_.RadioGroup3);
    return true;
}

bool CSelectViewCom::ReadPipePage(FanSelItem& item)
{
    item.Kind = 3;
    const int tag = PositionTag(PipePage);
    item.Rotation = tag / 4;
    item.OutletAngle = tag % 4;
    item.PipeTolerance = static_cast<double>(platform::CAtol(TextOf(form_.MVQEdit3)));
    return true;
}

// The Tag property of the first checked button in the page's placement row; 0 when no button is
// checked.
int CSelectViewCom::PositionTag(int page) const
{
    for (QToolButton* button : form_.PlacementButtons[static_cast<std::size_t>(PlacementRow(page))])
        if (button && button->isChecked())
            return button->property("Tag").toInt();
    return 0;
}

// ---- panel set-up and item display ----------------------------------------------------------

void CSelectViewCom::ShowItem(FanSelItem& item)
{
    // A repeated call for the item already shown returns at once, leaving the panel and any edits
    // in it as they are.
    if (item.Id() == lastShownId_)
        return;
    lastShownId_ = item.Id();
    int index = -1;
    std::string name = "default";
    // An item with a category is matched by name to a catalogue index; otherwise the selected
    // candidate's slot 9 only names the picture, and index -1 leads to the page without a kind.
    if (!item.Category.empty()) {
        name = item.Category;
        CMyList<CCategory>& categories = TheParaData().Categories;
        for (int i = 0; i < categories.Count(); ++i)
            if (categories.Get(i)->Name == name) {
                index = i;
                break;
            }
    } else if (item.HasSelectedResult()) {
        name = ResultTextAt(item.Results.GetItem(item.Selected)->texts, 9);
    }
    SetCategory(index, name, item.FanUse);
    ShowItemValues(item);
    form_.Button3->setEnabled(item.HasSelectedResult() && item.GetKind() == 0);
}

void CSelectViewCom::SetCategory(int index, const std::string& name, const std::string& fanUse)
{
    // The index must be stored first: Category, BuildSeriesLists and the page methods all read it.
    categoryIndex_ = index;
    form_.ShowParamPanel(true);
    if (!name.empty())
        form_.SetTypePicture(name);
    if (!fanUse.empty()) {
        const int entry = form_.cmbType->findText(platform::ToQ(fanUse));
        if (entry >= 0)
            form_.cmbType->setCurrentIndex(entry);
    }
    CCategory* category = Category();
    if (!category) {
        ShowNoKindPage();
        return;
    }
    // The GroupBox10 group is hidden for categories whose name contains "箱".
    form_.GroupBox10->setVisible(category->Name.find("箱") == std::string::npos);
    BuildSeriesLists();
    // Kinds 0 to 3 have their own pages; any other kind gets the default page with both series
    // rows hidden.
    if (category->Kind >= 0 && category->Kind <= 3)
        ShowKindPage(category->Kind);
    else
        ShowNoKindPage();
}

void CSelectViewCom::ShowSeriesEdits(const FanSelItem& item)
{
    const std::string all = AllText();
    form_.edtModelList1->setText(platform::ToQ(item.AllSeries ? all : item.SeriesList));
    form_.edtModelList2->setText(platform::ToQ(item.AllSubSeries ? all : item.SubSeriesList));
}

// Entry 0 is the "all" entry and is skipped; for each ticked series the first catalogue series
// with that code has each of its sub-series names passed to visit.
void CSelectViewCom::ForEachSubSeriesOfTicked(
    const QListWidget& series, const std::function<void(const std::string&, const std::string&)>& visit) const
{
    CMyList<CFanSeries>& beltSeries = TheParaData().GetFanSeries();
    for (int j = 1; j < series.count(); ++j) {
        if (series.item(j)->checkState() != Qt::Checked)
            continue;
        // The ticked entry names its series by code.
        const std::string code = platform::FromQ(series.item(j)->text());
        for (int s = 0; s < beltSeries.Count(); ++s) {
            CFanSeries* fan = beltSeries.Get(s);
            if (!fan || fan->Code != code)
                continue;
            for (int t = 0; t < fan->SubTypes.Count(); ++t)
                visit(code, fan->SubTypes.Get(t)->Name);
            break;
        }
    }
}

// Rebuilds the sub-series list from the ticked series; nothing happens while the sub-series row is
// hidden, and an empty series edit leaves the list empty.
void CSelectViewCom::SubSeriesOfTickedSeries()
{
    if (form_.Panel1->isHidden())
        return;
    QListWidget* subSeries = seriesList_.clbModelList2;
    const QSignalBlocker blockSubSeries(subSeries);
    form_.edtModelList2->clear();
    subSeries->clear();
    if (form_.edtModelList1->text().isEmpty())
        return;
    AddCheckEntry(subSeries, AllText(), false);
    ForEachSubSeriesOfTicked(*seriesList_.clbModelList1, [&](const std::string& code, const std::string& name) {
        // A sub-series name shared by several series is listed once.
        if (!subSeries->findItems(platform::ToQ(name), Qt::MatchExactly).isEmpty())
            return;
        QListWidgetItem* entry = AddCheckEntry(subSeries, name, false);
        // The series' default model is ticked and appended to the edit with ';', the form that
        // ListHolds reads.
        if (name != TheGlobalData().DefaultModels.Get(code))
            return;
        form_.edtModelList2->setText(form_.edtModelList2->text() + platform::ToQ(name) + QLatin1Char(';'));
        entry->setCheckState(Qt::Checked);
    });
}

// Rebuilds both series lists for the current category and restores the selected item's ticks, with
// list signals blocked so the refill calls no tick handlers.
void CSelectViewCom::BuildSeriesLists()
{
    CCategory* category = Category();
    if (!category)
        return;
    FanSelItem* item = form_.SelectedItem();
    QListWidget* series = seriesList_.clbModelList1;
    QListWidget* subSeries = seriesList_.clbModelList2;
    // However the lists end, the series picture panel shows them.
    struct ShowPicturesAtEnd {
        TNorvoMainForm& form;
        QListWidget* list;
        ~ShowPicturesAtEnd() { ShowSeriesPictures(form, list); }
    } showPictures{form_, series};
    const QSignalBlocker blockSeries(series);
    const QSignalBlocker blockSubSeries(subSeries);
    try {
        series->clear();
        subSeries->clear();
        {
            const QSignalBlocker block1(form_.edtModelList1);
            const QSignalBlocker block2(form_.edtModelList2);
            form_.edtModelList1->clear();
            form_.edtModelList2->clear();
        }
        form_.Panel4->show();
        // The sub-series row shows only for categories with belt series.
        form_.Panel1->hide();
        const std::string all = AllText();
        AddCheckEntry(series, all, false);
        if (category->HasBeltSeries())
            form_.Panel1->show();
        // The series entries come from the category's first keyed list.
        if (CMyList_S<std::string>* first = category->KeyedLists.Get(0))
            for (int i = 0; i < first->Count(); ++i)
                AddCheckEntry(series, first->Get(i), false);
        if (!item)
            return;
        ShowSeriesEdits(*item);
        if (!item->HasSelectedResult())
            return;
        // The item's series ticks are restored only when its selected candidate belongs to this
        // category.
        if (ResultTextAt(item->Results.GetItem(item->Selected)->texts, 9) == category->Name) {
            series->item(0)->setCheckState(item->AllSeries ? Qt::Checked : Qt::Unchecked);
            for (int i = 1; i < series->count(); ++i) {
                const bool ticked = item->AllSeries || ListHolds(item->SeriesList, platform::FromQ(series->item(i)->text()));
                series->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
            }
        }
        if (form_.Panel1->isHidden())
            return;
        // Ticking the series above has filled the list with the default ticks: the item's own
        // ticks replace them.
        subSeries->clear();
        AddCheckEntry(subSeries, all, item->AllSubSeries);
        ForEachSubSeriesOfTicked(*series, [&](const std::string&, const std::string& name) {
            QList<QListWidgetItem*> found = subSeries->findItems(platform::ToQ(name), Qt::MatchExactly);
            // Entries still present are reused and only ticked; names not found are added unticked
            // first.
            QListWidgetItem* entry = found.isEmpty() ? AddCheckEntry(subSeries, name, false) : found.front();
            if (item->AllSubSeries || ListHolds(item->SubSeriesList, name))
                entry->setCheckState(Qt::Checked);
        });
    } catch (const std::exception&) {
        platform::MessageBox(Text("分类的数据有问题"), Text("错误"), platform::MB_ICONWARNING);
    }
}

void CSelectViewCom::ShowItemValues(FanSelItem& item)
{
    const std::vector<std::string>& keys = TheGlobalData().FanUseKeys;
    // A fan use not found in FanUseKeys shows entry 0.
    const auto use = std::find(keys.begin(), keys.end(), item.FanUse);
    form_.cmbType->setCurrentIndex(use == keys.end() ? 0 : static_cast<int>(use - keys.begin()));
    form_.edtRemark->setText(platform::ToQ(item.Remark));
    form_.edtNo->setText(platform::ToQ(item.EquipmentNo));
    form_.edtIndex->setText(platform::ToQ(platform::Sprintf("%d", item.Index)));
    form_.edtCount->setText(platform::ToQ(platform::Sprintf("%d", item.Count)));
    ShowSeriesEdits(item);
    form_.edtAirDensity->setText(platform::ToQ(platform::FloatToStr(item.AirDensity)));
    form_.edtFlow->setText(platform::ToQ(platform::FloatToStr(item.Flow)));
    form_.edtPres->setText(platform::ToQ(platform::FloatToStr(item.Pressure)));
    form_.edtSafeCoff->setText(platform::ToQ(platform::FloatToStr(item.SafetyMargin)));
    form_.cbbFlowUnit->setCurrentIndex(item.FlowUnit);
    form_.cbbPresType->setCurrentIndex(item.PressureType);
    form_.cbbPresUnit->setCurrentIndex(item.PressureUnit);
    form_.cbbHzType->setCurrentIndex(item.Frequency);
    form_.ComboBox4->setCurrentIndex(item.Voltage);
    form_.cbxSafeCoff->setChecked(item.UseSafetyMargin);
}

void CSelectViewCom::ShowPosition(int page, const FanSelItem& item)
{
    // Inverse of the split in the Read methods; only tags 0 to 7 (rotation 0 or 1) have buttons,
    // so any other pair checks nothing.
    const int tag = item.Rotation * 4 + item.OutletAngle;
    if (tag < 0 || tag > 7)
        return;
    if (QToolButton* button =
            form_.PlacementButtons[static_cast<std::size_t>(PlacementRow(page))][static_cast<std::size_t>(tag)])
        button->setChecked(true);
}

void CSelectViewCom::ShowBeltPage()
{
    form_.nbk1->setCurrentIndex(BeltPage);
    form_.Panel4->show();
    form_.Panel1->show();
    FanSelItem* item = form_.SelectedItem();
    if (!item)
        return;
    SetRadioIndex(form_.rgOutFanType, item->OutletType);
    QToolButton* link[] = {form_.sbtnLinkMode1, form_.sbtnLinkMode2, form_.sbtnLinkMode3};
    // An arrangement outside 0 to 2 leaves the link buttons unchanged.
    if (item->DriveArrangement >= 0 && item->DriveArrangement <= 2)
        link[item->DriveArrangement]->setChecked(true);
    ShowPosition(BeltPage, *item);
    if (!form_.gbExPres->isHidden())
        form_.edtExPres->setText(platform::ToQ(platform::FloatToStr(item->BoxResistance)));
}

void CSelectViewCom::ShowDirectPage()
{
    form_.nbk1->setCurrentIndex(DirectPage);
    // The direct, axial and pipe pages disable Button3; the belt page leaves it as it is.
    form_.Button3->setEnabled(false);
    form_.Panel4->show();
    form_.Panel1->hide();
    FanSelItem* item = form_.SelectedItem();
    if (!item)
        return;
    ShowPosition(DirectPage, *item);
    if (!form_.GroupBox13->isHidden())
        form_.edtExPresD->setText(platform::ToQ(platform::FloatToStr(item->BoxResistance)));
}

void CSelectViewCom::ShowAxialPage()
{
    form_.nbk1->setCurrentIndex(AxialPage);
    form_.Button3->setEnabled(false);
    form_.Panel4->show();
    form_.Panel1->hide();
    FanSelItem* item = form_.SelectedItem();
    if (!item)
        return;
    // Guards against a pole list with fewer than four entries.
    for (int i = 0; i < 4 && i < form_.CheckListBox1->count(); ++i)
        form_.CheckListBox1->item(i)->setCheckState(item->Poles[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                                            : Qt::Unchecked);
    form_.MVQEdit1->setText(platform::ToQ(platform::FloatToStr(item->AxialLowerDeviation)));
    form_.MVQEdit2->setText(platform::ToQ(platform::FloatToStr(item->AxialUpperDeviation)));
    SetRadioIndex(form_.RadioGroup2, item->OutlineType);
    SetRadioIndex(form_.RadioGroup3, item->BladeMaterial);
}

void CSelectViewCom::ShowPipePage()
{
    form_.nbk1->setCurrentIndex(PipePage);
    form_.Button3->setEnabled(false);
    form_.Panel4->show();
    form_.Panel1->hide();
    FanSelItem* item = form_.SelectedItem();
    if (!item)
        return;
    ShowPosition(PipePage, *item);
    form_.MVQEdit3->setText(platform::ToQ(platform::FloatToStr(item->PipeTolerance)));
}

void CSelectViewCom::ShowKindPage(int kind)
{
    switch (kind) {
    case 0: ShowBeltPage(); break;
    case 1: ShowDirectPage(); break;
    case 2: ShowAxialPage(); break;
    case 3: ShowPipePage(); break;
    default: ShowNoKindPage(); break;
    }
}

void CSelectViewCom::ShowNoKindPage()
{
    form_.nbk1->setCurrentIndex(DefaultPage);
    form_.Panel4->hide();
    form_.Panel1->hide();
}

// The kind ends as that of the list's last entry, since each pass overwrites it; anyBelt records
// whether any entry is kind 0.
void CSelectViewCom::SeriesListChanged(QListWidget* seriesList)
{
    CCategory* category = Category();
    if (!category || !seriesList)
        return;
    int kind = -1;
    bool anyBelt = false;
    for (int i = 0; i < seriesList->count(); ++i) {
        kind = category->GetSeriesKind(platform::FromQ(seriesList->item(i)->text()));
        anyBelt = anyBelt || kind == 0;
    }
    // The page is always shown again: the fan-use combo says nothing of the kind.
    if (kind >= 0 && kind <= 3) {
        ShowKindPage(kind);
    } else {
        ShowNoKindPage();
        // No kind page also clears the series pictures.
        ShowSeriesPictures(form_, nullptr);
    }
    // Runs after ShowKindPage, which hides the sub-series row on non-belt pages, so any belt
    // series shows it again.
    if (anyBelt)
        form_.Panel1->show();
}

} // namespace classic
