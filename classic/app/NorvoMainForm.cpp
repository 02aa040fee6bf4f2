/*
 * The main window: it builds its widgets, applies the settings, loads pictures and the recent-file
 * list, wires its events and finally opens the whole catalogue. The item list holds one row per
 * project item, and a row finds its item through the identity text in ItemListIdentityColumn.
 * Selecting a row shows that item in the selection view, the accessory panel, the curve view and
 * the drawing panel. PanelToItem writes the panel's edits back into the item and marks the project
 * modified. The selection view, the series list and the quick picker are made on first use, and
 * closing asks CProjectCommands when that child exists.
 */
#include "classic/app/NorvoMainForm.h"

#include "classic/app/AboutBox.h"
#include "classic/app/AirDensityForm.h"
#include "classic/app/CurveViewForm.h"
#include "classic/app/GlobalData.h"
#include "classic/app/ItemCommands.h"
#include "classic/app/ItemListRow.h"
#include "classic/app/ItemListRows.h"
#include "classic/app/OutputCommands.h"
#include "classic/app/PartSelectMng.h"
#include "classic/app/ProjectCommands.h"
#include "classic/app/ProjectParam.h"
#include "classic/app/QuickEnter.h"
#include "classic/app/ResultViewMsg.h"
#include "classic/app/SelectViewCom.h"
#include "classic/app/SeriesListForm.h"
#include "classic/app/ShowDWGForm.h"
#include "classic/app/ShowMapForm.h"
#include "classic/catalogue/ParaData.h"
#include "classic/selection/ResultRecord.h"
#include "classic/project/FanSelProject.h"
#include "common/lang/MultiLanguage.h"
#include "controls/ControlEdit.h"
#include "platform/base/Encoding.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/GuiDialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace classic {

namespace {

// Translation group for this window's texts, used by Translated.
constexpr const char* FormGroup = "TNorvoMainForm *";
// Width Panel7 gets when shown (it gets 0 when hidden), so lv1DblClick can treat any width of 100
// or less as closed.
constexpr int ParamPanelWidth = 388;

// A picture file, or nothing when it cannot be read: a missing picture leaves its place empty.
QPixmap PictureFile(const std::string& path)
{
    // An empty path or a missing file gives a null pixmap, and setting that on a label clears it.
    if (path.empty() || !platform::FileExists(path))
        return {};
    return QPixmap(QString::fromStdString(path));
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b)
{
    // Used to drop recent entries that differ only in case, so "C:\A.prj" and "c:\a.prj" count as
    // one entry.
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The recent-file list is one path a line in code page 936: a path with a line break would come
// back as two entries, and one with letters that code page lacks as "?" that opens nothing.
bool RecentListCanHold(const std::string& path)
{
    // Rejects a CR or LF anywhere in the path, and any path that cannot be written in code page
    // 936.
    return path.find_first_of("\r\n") == std::string::npos && platform::FitsCp936(path);
}

} // namespace

TNorvoMainForm::TNorvoMainForm(FanSelProject& project, QWidget* owner) : QWidget(owner), project_(project)
{
    BuildForm();
    ApplySettings();
    lgForm_.SetForm(this);
    LoadPictures();
    (TheGlobalData().LanguageCode == "cn" ? CnMenu : EnMenu)->setChecked(true);
    LoadRecentFiles();
    ConnectEvents();
    // Centres the built window on its screen's available area; skipped when the widget has no
    // screen yet.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate();
}

// The controller goes before the pop-up it reads.
TNorvoMainForm::~TNorvoMainForm()
{
    quickEnter_.reset();
    // The candidates of the last run belong to this window's session; the pop-up that shows them
    // goes next, then the controller that made them.
    TheCalResult().Clear();
    delete ResultViewMsg::GetInstance();
    selectView_.reset();
    seriesList_.reset();
}

// Made on first use: its buttons need the catalogue's categories, which the window opens.
TQuickEnter& TNorvoMainForm::QuickEnter()
{
    // Later calls return the same picker.
    if (!quickEnter_)
        quickEnter_ = std::make_unique<TQuickEnter>(*this);
    return *quickEnter_;
}

CSelectViewCom& TNorvoMainForm::SelectView()
{
    // Making the selection view also makes the series list if it is not there yet, since it is
    // passed in.
    if (!selectView_)
        selectView_ = std::make_unique<CSelectViewCom>(*this, SeriesList());
    return *selectView_;
}

TSeriesListForm& TNorvoMainForm::SeriesList()
{
    if (!seriesList_)
        seriesList_ = std::make_unique<TSeriesListForm>(*edtModelList1, *edtModelList2, this);
    return *seriesList_;
}

std::string TNorvoMainForm::Translated(const std::string& chinese) const { return LgText(FormGroup, chinese); }

// ---- construction ---------------------------------------------------------------------------

void TNorvoMainForm::ApplySettings()
{
    const CGlobalData& settings = TheGlobalData();
    pct1->setTabVisible(pct1->indexOf(TabSheet1), settings.ShowsAccessories());
    cmbType->setVisible(settings.ShowsFanUse());
    // isHidden rather than isVisible: before the window is shown isVisible is false for every
    // child, while isHidden reflects only the explicit setVisible above.
    Label11->setVisible(!cmbType->isHidden());
}

void TNorvoMainForm::LoadPictures()
{
    img1->setPixmap(PictureFile(TheGlobalData().BackgroundPicture));
    img2->setPixmap(PictureFile(TheGlobalData().MainLogo));
}

void TNorvoMainForm::LoadRecentFiles()
{
    recentFiles_.clear();
    std::string text;
    // A missing or unreadable file leaves the list empty, but the menu is still rebuilt.
    if (platform::FileExists(TheGlobalData().RecentFileListPath) &&
        platform::ReadWholeFile(TheGlobalData().RecentFileListPath, text, platform::read_limit::TextList)) {
        const std::string utf8 = platform::Cp936ToUtf8(text);
        std::size_t start = 0;
        // Splits on '\n' and drops one trailing '\r'. For example "a\r\nb\r\n" gives "a" and "b";
        // the final break adds no empty entry because start then equals the size. Empty lines in
        // the middle are kept, and BuildRecentMenu skips them.
        while (start < utf8.size()) {
            std::size_t end = utf8.find('\n', start);
            if (end == std::string::npos)
                end = utf8.size();
            std::string line = utf8.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            recentFiles_.push_back(line);
            start = end + 1;
        }
    }
    BuildRecentMenu();
}

void TNorvoMainForm::ConnectEvents()
{
    // The viewport is filtered because the list's mouse clicks reach the viewport; eventFilter
    // turns them into lv1Click and lv1DblClick.
    lv1->viewport()->installEventFilter(this);
    connect(lv1, &QTreeWidget::itemSelectionChanged, this, [this] { lv1Change(); });
    // itemChanged also fires when a row's check box is toggled, so that runs lv1Change as well.
    connect(lv1, &QTreeWidget::itemChanged, this, [this] { lv1Change(); });
    connect(lv1->header(), &QHeaderView::sectionClicked, this, [this](int column) { lv1ColumnClick(column); });
    connect(btnShowp2, &QToolButton::clicked, this, [this] { btnShowp2Click(); });
    connect(nbk1, &QStackedWidget::currentChanged, this, [this] { nbk1PageChanged(); });
    connect(act_PrjParam, &QAction::triggered, this, [this] { act_PrjParamExecute(); });
    connect(act_About, &QAction::triggered, this, [this] { act_AboutExecute(); });
    connect(act_Close, &QAction::triggered, this, [this] { act_CloseExecute(); });
    connect(btn4, &QToolButton::clicked, this, [this] { btn4Click(); });
    connect(act_QuickEnter, &QAction::triggered, this, [this] { act_QuickEnterExecute(); });
    connect(Image1, &QToolButton::clicked, this, [this] { Image1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(edtModelList1, &QLineEdit::textChanged, this, [this] { edtModelList1Change(); });
    // Mouse presses on either edit open the series list through eventFilter.
    edtModelList1->installEventFilter(this);
    edtModelList2->installEventFilter(this);
    AttachAirDensityCalculator(*this);
    AttachAccessoryPanel(*this);
    AttachMainCurveView(*this);
    AttachItemCommands(*this);
    AttachProjectCommands(*this);
    AttachOutputCommands(*this);
}

// The series picture panel goes into Panel9 and the drawing panel onto the page "尺寸图" with
// their parts; then the whole catalogue opens.
void TNorvoMainForm::FormCreate()
{
    AttachSeriesPictures(*this);
    AttachDrawingPanel(*this);
    // The base part was opened by the application under "/Kestrane.par"; this spelling differs, so
    // OpenAll reads every part.
    TheParaData().OpenAll(platform::ProgramFolder() + "Kestrane.par");
}

void TNorvoMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // shown_ keeps FormShow to the first show only.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TNorvoMainForm::FormShow()
{
    UpdateCaption();
    ShowParamPanel(false);
    cmbType->clear();
    // Combo entries follow FanUseKeys in order, translated in group "fantype" with the key as
    // fallback; PanelToItem maps the combo index back into the same vector.
    for (const std::string& key : TheGlobalData().FanUseKeys)
        cmbType->addItem(platform::ToQ(CMultiLanguage::GetInstance().TranslateByGroupName("fantype", key, key)));
    if (cmbType->count() > 0)
        cmbType->setCurrentIndex(0);
    nbk1->setCurrentIndex(0);
    ResultViewMsg::Create(*this).LoadConfig();
    // Integer halving toward zero, as the accessory panel centres its labels.
    AccessoryLabelOffset = (cmbType->height() - Label11->height()) / 2;
    lv1->clear();
    // Each AddItemRow selects and shows its item, so the last item ends up selected.
    for (int i = 0; i < project_.Items.Count(); ++i)
        AddItemRow(*project_.Items.Get(i));
}

bool TNorvoMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtModelList1 || watched == edtModelList2) && event->type() == QEvent::MouseButtonPress) {
        const bool series = watched == edtModelList1;
        // Queued, so edtModelListClick runs after the press has been handled; series is true for
        // edtModelList1.
        QMetaObject::invokeMethod(this, [this, series] { edtModelListClick(series); }, Qt::QueuedConnection);
    }
    // The filter never consumes the event: it queues the handler and passes the event on, so the
    // list has updated its selection before lv1Click or lv1DblClick runs.
    if (watched == lv1->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(this, [this] { lv1Click(); }, Qt::QueuedConnection);
        else if (event->type() == QEvent::MouseButtonDblClick)
            QMetaObject::invokeMethod(this, [this] { lv1DblClick(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the item list --------------------------------------------------------------------------

void TNorvoMainForm::FillRow(QTreeWidgetItem* row, FanSelItem& item)
{
    const ItemRowTexts texts = RowTexts(item);
    // Blocked so that setText does not raise itemChanged, which would run lv1Change again.
    const QSignalBlocker block(lv1);
    // Columns 0 through ItemListIdentityColumn inclusive, each taking the text of the same index.
    for (int column = 0; column <= ItemListIdentityColumn; ++column)
        row->setText(column, platform::ToQ(texts[static_cast<std::size_t>(column)]));
}

FanSelItem* TNorvoMainForm::ItemOfRow(QTreeWidgetItem* row) const
{
    if (!row)
        return nullptr;
    const std::uint64_t id = IdentityOfText(platform::FromQ(row->text(ItemListIdentityColumn)));
    // An id of 0, or an id no longer in the project, maps to no item.
    return id == 0 ? nullptr : project_.FindItem(id);
}

FanSelItem* TNorvoMainForm::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = lv1->selectedItems();
    return selected.isEmpty() ? nullptr : ItemOfRow(selected.front());
}

QTreeWidgetItem* TNorvoMainForm::RowOfItem(const FanSelItem& item) const
{
    // Linear search over the top-level rows, comparing item addresses.
    for (int i = 0; i < lv1->topLevelItemCount(); ++i)
        if (ItemOfRow(lv1->topLevelItem(i)) == &item)
            return lv1->topLevelItem(i);
    return nullptr;
}

void TNorvoMainForm::SelectRow(QTreeWidgetItem* row)
{
    lv1->setCurrentItem(row);
    row->setSelected(true);
    lv1->scrollToItem(row);
}

void TNorvoMainForm::AddItemRow(FanSelItem& item)
{
    auto* row = new QTreeWidgetItem;
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    {
        const QSignalBlocker block(lv1);
        // The check state is set with signals blocked so adding the row fires no itemChanged.
        row->setCheckState(0, Qt::Unchecked);
        lv1->addTopLevelItem(row);
    }
    FillRow(row, item);
    SelectRow(row);
    lv1->setFocus();
    ShowItem(item);
    pnlMainClientPanel->show();
}

void TNorvoMainForm::AddItemRows(int first)
{
    // Added in one step, the list laying out its rows once; each row writes its texts when the
    // list first reads them.
    QList<QTreeWidgetItem*> rows;
    // first is clamped to 0 and the count to at least 0: with 10 items, first 7 adds 3 rows and
    // first -2 adds 10.
    rows.reserve(std::max(project_.Items.Count() - std::max(first, 0), 0));
    for (int i = std::max(first, 0); i < project_.Items.Count(); ++i)
        rows.append(new ItemListRow(project_, *project_.Items.Get(i), i));
    {
        const QSignalBlocker block(lv1);
        lv1->addTopLevelItems(rows);
    }
    if (lv1->topLevelItemCount() > 0)
        pnlMainClientPanel->show();
    // Laid out at once, so that the scroll bar the new rows call for is up before the list is first
    // painted: laid out in its first paint instead, the list would be painted without the bar and
    // again once the bar has taken its room.
    lv1->doItemsLayout();
}

FanSelItem* TNorvoMainForm::NewItem()
{
    auto* item = new FanSelItem;
    project_.Items.Add(item);
    const int count = project_.Items.Count();
    // Numbered after adding, so the 5th item gets EquipmentNo "005" and Index 5.
    item->EquipmentNo = platform::FormatFloat("000", count);
    item->Index = count;
    // A new item is a change of the project: closing must not drop it unasked.
    project_.Modified = true;
    AddItemRow(*item);
    return item;
}

void TNorvoMainForm::ShowItem(FanSelItem& item)
{
    SelectView().ShowItem(item);
    // The accessory manager is only found when one was attached as a child.
    if (auto* parts = findChild<CPartSelectMng*>())
        parts->ShowItemParts();
    ShowInMainCurveView(*this, item);
    ShowInDrawingPanel(*this);
}

void TNorvoMainForm::ArrangePanel()
{
    int top = 0;
    // Blocks are stacked top-down in this order. Panel5 is always placed, even when hidden; other
    // hidden blocks are skipped. For example, Panel5 40 high, Panel4 hidden and Panel1 100 high
    // puts Panel1 at 40, and the scroll content height is the sum of the placed heights.
    for (QWidget* block : {Panel5, Panel4, Panel1, static_cast<QWidget*>(GroupBox2), static_cast<QWidget*>(GroupBox6),
                           static_cast<QWidget*>(nbk1), Panel9}) {
        if (block != Panel5 && block->isHidden())
            continue;
        block->move(block->x(), top);
        top += block->height();
    }
    ScrollBox1->widget()->resize(ScrollBox1->widget()->width(), top);
}

void TNorvoMainForm::ShowParamPanel(bool show)
{
    Panel7->setFixedWidth(show ? ParamPanelWidth : 0);
    Panel7->setVisible(show);
    // The Tag records the next state: 1 means the panel is closed, and btnShowp2Click then opens
    // it.
    const std::string glyph = platform::ProgramFile(show ? "lib/img/SFIn.bmp" : "lib/img/SFOut.bmp");
    btnShowp2->setIcon(QIcon(PictureFile(glyph)));
    Image1->setEnabled(show);
    btnShowp2->setProperty("Tag", show ? 0 : 1);
}

void TNorvoMainForm::SetTypePicture(const std::string& category)
{
    // The category is used as a file name only if it has no slash or backslash; otherwise, or when
    // that file is missing, default.bmp is used.
    const bool plainName = category.find('/') == std::string::npos && category.find('\\') == std::string::npos;
    std::string path = plainName ? platform::ProgramFile("lib/resource/typepic/" + category + ".bmp") : std::string();
    if (path.empty() || !platform::FileExists(path))
        path = platform::ProgramFile("lib/resource/typepic/default.bmp");
    Image1->setIcon(QIcon(PictureFile(path)));
    Image1->setToolTip(platform::ToQ(Translated(category)));
}

void TNorvoMainForm::PanelToItem()
{
    const QList<QTreeWidgetItem*> selected = lv1->selectedItems();
    FanSelItem* item = selected.isEmpty() ? nullptr : ItemOfRow(selected.front());
    if (!item)
        return;
    const std::vector<std::string>& keys = TheGlobalData().FanUseKeys;
    const int use = cmbType->currentIndex();
    // An index outside the keys, such as -1 when the combo is empty, leaves FanUse unchanged.
    if (use >= 0 && use < static_cast<int>(keys.size()))
        item->FanUse = keys[static_cast<std::size_t>(use)];
    item->Remark = platform::FromQ(edtRemark->text());
    // Count and Index come from the edits' text through CAtol.
    item->Count = static_cast<std::int32_t>(platform::CAtol(platform::FromQ(edtCount->text())));
    item->EquipmentNo = platform::FromQ(edtNo->text());
    item->Index = static_cast<std::int32_t>(platform::CAtol(platform::FromQ(edtIndex->text())));
    // Without the row's accessory block the chosen accessories stay: nothing on screen replaces them.
    auto* parts = findChild<CPartSelectMng*>();
    if (parts && parts->BlockOf(item->Id())) {
        item->Parts.Clear();
        parts->LinesToItem(*item);
    }
    // Refreshes the row's texts from the item.
    FillRow(selected.front(), *item);
    project_.Modified = true;
}

void TNorvoMainForm::lv1Click()
{
    // A click that keeps a selection does nothing; one that clears it reselects the current row,
    // or closes the panel when there is no current row.
    if (!lv1->selectedItems().isEmpty())
        return;
    if (QTreeWidgetItem* focused = lv1->currentItem())
        SelectRow(focused);
    else
        ShowParamPanel(false);
}

void TNorvoMainForm::lv1DblClick()
{
    // A double click that leaves nothing selected only reselects the current row.
    if (lv1->selectedItems().isEmpty()) {
        if (QTreeWidgetItem* focused = lv1->currentItem())
            SelectRow(focused);
        return;
    }
    FanSelItem* item = SelectedItem();
    if (!item)
        return;
    // An item with a chosen candidate opens the candidates pop-up; a closed panel opens; otherwise
    // the item's selection runs.
    if (item->HasSelectedResult()) {
        if (ResultViewMsg* results = ResultViewMsg::GetInstance())
            results->ShowCandidates(*item);
        return;
    }
    // Width 0 (hidden) counts as closed; otherwise selection runs only for an item with no results
    // yet, so an item with results but no chosen candidate does nothing.
    if (Panel7->width() <= 100)
        ShowParamPanel(true);
    else if (item->Results.GetCount() == 0)
        SelectView().RunSelection(*item);
}

void TNorvoMainForm::BitBtn2Click()
{
    if (FanSelItem* item = SelectedItem())
        SelectView().RunSelection(*item);
}

void TNorvoMainForm::edtModelListClick(bool series)
{
    QLineEdit* edit = series ? edtModelList1 : edtModelList2;
    TSeriesListForm& form = SeriesList();
    // Shows the list just below the edit, overlapping it by 2 pixels.
    form.move(edit->mapToGlobal(QPoint(0, edit->height() - 2)));
    form.ShowList(series);
}

void TNorvoMainForm::act_QuickEnterExecute()
{
    TQuickEnter& picker = QuickEnter();
    const QPoint corner = btnreselection->mapToGlobal(QPoint(btnreselection->width(), btnreselection->height()));
    // Centres the picker horizontally on btnreselection's bottom-right corner; Image1Click instead
    // aligns the picker's right edge with Image1's.
    picker.move(corner.x() - picker.width() / 2, corner.y());
    picker.ShowPicker(true, {});
}

void TNorvoMainForm::Image1Click()
{
    FanSelItem* item = SelectedItem();
    if (!item)
        return;
    TQuickEnter& picker = QuickEnter();
    const QPoint corner = Image1->mapToGlobal(QPoint(Image1->width(), Image1->height()));
    picker.move(corner.x() - picker.width(), corner.y());
    picker.ShowPicker(false, item->Category);
}

void TNorvoMainForm::edtModelList1Change()
{
    // Passes the ticked series to the selection view, shows their pictures, then lets the view
    // derive the sub-series.
    SelectView().SeriesListChanged(SeriesList().clbModelList1);
    ShowSeriesPictures(*this, SeriesList().clbModelList1);
    SelectView().SubSeriesOfTickedSeries();
}

void TNorvoMainForm::lv1Change()
{
    if (FanSelItem* item = SelectedItem()) {
        ShowItem(*item);
        ArrangePanel();
    }
}

void TNorvoMainForm::lv1ColumnClick(int column)
{
    // Clicking the same column toggles the direction; a new column starts ascending.
    SortAscending = column != SortColumn ? true : !SortAscending;
    SortColumn = column;
    SortList();
}

void TNorvoMainForm::SortList()
{
    // Selection and current row are saved, then every row is taken out and re-added in order. The
    // sort is stable, so rows with equal cells keep their relative order; signals stay blocked
    // throughout.
    const QList<QTreeWidgetItem*> selected = lv1->selectedItems();
    QTreeWidgetItem* current = lv1->currentItem();
    const QSignalBlocker block(lv1);
    std::vector<QTreeWidgetItem*> rows;
    while (lv1->topLevelItemCount() > 0)
        rows.push_back(lv1->takeTopLevelItem(0));
    const int column = SortColumn;
    const bool ascending = SortAscending;
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int order = CompareCells(platform::FromQ(a->text(column)), platform::FromQ(b->text(column)), column);
        return ascending ? order < 0 : order > 0;
    });
    for (QTreeWidgetItem* row : rows)
        lv1->addTopLevelItem(row);
    // NoUpdate restores the current row without changing the selection, which is restored next.
    if (current)
        lv1->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
}

void TNorvoMainForm::btnShowp2Click() { ShowParamPanel(btnShowp2->property("Tag").toInt() == 1); }

// Page 0 hides the notebook; any other page shows it.
void TNorvoMainForm::nbk1PageChanged() { nbk1->setVisible(nbk1->currentIndex() != 0); }

// ---- caption and recent files ---------------------------------------------------------------

void TNorvoMainForm::UpdateCaption()
{
    const std::string title = Translated("岚朔风机选型软件");
    // With a project path the caption is "<title> [<path>]"; without one it is the title alone.
    setWindowTitle(platform::ToQ(project_.FilePath.empty() ? title : title + " [" + project_.FilePath + "]"));
    for (QAction* action : {act_OpenPrj, act_NewPrj, act_PrjParam, act_SavePrj, act_Close})
        action->setEnabled(true);
    // The client panel shows only when the project has items.
    pnlMainClientPanel->setVisible(project_.Items.Count() > 0);
}

void TNorvoMainForm::AddRecentFile(const std::string& path)
{
    // A path the list file cannot hold leaves both the list and the file untouched.
    if (!RecentListCanHold(path))
        return;
    recentFiles_.erase(std::remove_if(recentFiles_.begin(), recentFiles_.end(),
                                      [&](const std::string& entry) { return SamePathIgnoringCase(entry, path); }),
                       recentFiles_.end());
    // The path moves to the front; the whole list is then rewritten with CRLF line ends in code
    // page 936.
    recentFiles_.insert(recentFiles_.begin(), path);
    std::string text;
    for (const std::string& entry : recentFiles_)
        text += entry + "\r\n";
    platform::WriteFileAtomically(TheGlobalData().RecentFileListPath, platform::Utf8ToCp936(text));
    BuildRecentMenu();
}

void TNorvoMainForm::BuildRecentMenu()
{
    pmReOpenMenus->clear();
    for (const std::string& path : recentFiles_) {
        // Empty or missing paths stay in the list but get no menu entry; the check mark compares
        // paths exactly, unlike the case-blind check that drops duplicates.
        if (path.empty() || !platform::FileExists(path))
            continue;
        QAction* entry = pmReOpenMenus->addAction(platform::ToQ(path));
        entry->setToolTip(platform::ToQ(path));
        entry->setCheckable(true);
        entry->setChecked(path == project_.FilePath);
    }
}

// ---- commands -------------------------------------------------------------------------------

void TNorvoMainForm::act_PrjParamExecute()
{
    TProjectParam dialog(project_);
    dialog.exec();
}

void TNorvoMainForm::act_AboutExecute()
{
    TAboutBox about;
    about.exec();
}

void TNorvoMainForm::act_CloseExecute() { close(); }

void TNorvoMainForm::btn4Click() { pm1->popup(btn4->mapToGlobal(btn4->rect().bottomRight())); }

// Returns close()'s result, false when the save question refuses the close; the application's
// close-request handler returns this value.
bool TNorvoMainForm::CloseRequested() { return close(); }

bool TNorvoMainForm::FormCloseQuery()
{
    auto* commands = findChild<CProjectCommands*>();
    // Without a CProjectCommands child, closing is always allowed.
    return !commands || commands->FormCloseQuery();
}

void TNorvoMainForm::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

} // namespace classic
