#include "current/MainUnit.h"

#include "controls/ImageButton.h"
#include "controls/MyImage.h"
#include "current/DgvUnit.h"
#include "current/DrawingLibrary.h"
#include "current/EnsureFileExtension.h"
#include "current/MapUnit.h"
#include "current/OutputReport.h"
#include "current/model/LoadListMark.h"
#include "current/PrjUnit.h"
#include "current/WaitWindowMessage.h"
#include "platform/base/Exception.h"
#include "platform/base/OutputFolder.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuardedApplication.h"
#include "platform/gui/StringGrid.h"
#include "project/FanSelProject.h"
#include "project/ProjectFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <optional>
#include <set>

QPointer<TMainUnit> MainUnit;

namespace {

constexpr int ClientWidth = 1010;
constexpr int ClientHeight = 662;
constexpr int BarHeight = 32;
constexpr int BarButtonWidth = 99;
constexpr int BarButtonCount = 8;

// The design's colour 13355465 of the button bar.
const QColor BarColour(0xC9, 0xC9, 0xCB);

// The hosted page fills the content panel, whatever its size.
class ContentPanel : public QWidget {
public:
    explicit ContentPanel(QWidget* parent) : QWidget(parent) {}

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished ||
            event->type() == QEvent::Resize)
            FillWithChildren();
        return handled;
    }

private:
    void FillWithChildren()
    {
        for (QObject* child : children())
            if (auto* page = qobject_cast<QWidget*>(child); page && !page->isWindow())
                page->setGeometry(rect());
    }
};

QImage LoadBackground(const std::string& name)
{
    try {
        return CMyImage::Instance().GetBitmap(name);
    } catch (const platform::Exception&) {
        return {}; // an unreadable picture draws nothing, as a missing one
    }
}

} // namespace

TMainUnit::TMainUnit(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName("MainUnit");
    setAttribute(Qt::WA_DeleteOnClose, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black); // the window frame's colour
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(platform::DesignFont("宋体", 9.75, true));
    setMinimumSize(800, 600);
    BuildControls();
    lgForm_.SetForm(this);
    resize(ClientWidth, ClientHeight);
    LayoutControls();
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// The pages go before the window's own parts: none of them may reach a half-destroyed window.
TMainUnit::~TMainUnit()
{
    DestroyDgvUnit();
    delete PrjUnit.data();
}

TImageButton* TMainUnit::MakeBarButton(const char* name, const char* caption, int index, std::function<void()> handler)
{
    auto* button = new TImageButton(pnlGuide);
    button->setObjectName(name);
    button->SetPictures("menu.bmp", "menu_focus.bmp", "menu_down.bmp");
    button->SetBtnTransParent(true);
    button->SetFont(font());
    button->SetFontColor(Qt::white);
    button->SetText(caption);
    button->setGeometry(index * BarButtonWidth, 0, BarButtonWidth, BarHeight);
    button->OnClick = [handler = std::move(handler)](TImageButton*) { handler(); };
    return button;
}

void TMainUnit::BuildControls()
{
    img1 = new QLabel(this);
    img1->setObjectName("img1");
    img1->setGeometry(0, 0, 131, TitleBandHeight);
    img1->setPixmap(QPixmap::fromImage(LoadBackground("mainlogo.bmp")));

    Label1 = new QLabel(QString::fromUtf8("岚朔风机选型软件"), this);
    Label1->setObjectName("Label1");
    Label1->setFont(platform::DesignFont("宋体", 12, true));
    Label1->setGeometry(140, 34, 420, 24);

    pnlGuide = new QWidget(this);
    pnlGuide->setObjectName("pnlGuide");
    pnlGuide->setAutoFillBackground(true);
    QPalette bar = pnlGuide->palette();
    bar.setColor(QPalette::Window, BarColour);
    pnlGuide->setPalette(bar);

    btnPrj = MakeBarButton("btnPrj", "工程参数", 0, [this] { btnPrjClick(); });
    btnSave = MakeBarButton("btnSave", "保存", 1, [this] { btnSaveClick(); });
    newprj = MakeBarButton("newprj", "新建", 2, [this] { newprjClick(); });
    btnopen = MakeBarButton("btnopen", "打开", 3, [this] { btnOpenClick(); });
    btnimport = MakeBarButton("btnimport", "导入", 4, [this] { btnImportClick(); });
    btnrpt = MakeBarButton("btnrpt", "报表", 5, [this] { btnrptClick(); });
    btnexport = MakeBarButton("btnexport", "整体输出", 6, [this] { btnexportClick(); });
    btncad = MakeBarButton("btncad", "出图", 7, [this] { btncadClick(); });

    ImageButton4 = new TImageButton(pnlGuide);
    ImageButton4->setObjectName("ImageButton4");
    ImageButton4->SetViewType(IB_PANEL);
    ImageButton4->SetPictures("menu.bmp", "menu.bmp", "menu.bmp");
    ImageButton4->setEnabled(false);

    pnlContent = new ContentPanel(this);
    pnlContent->setObjectName("pnlContent");
    pnlContent->setAutoFillBackground(true);
    QPalette white = pnlContent->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    pnlContent->setPalette(white);

    const auto windowButton = [this](const char* name, const char* picture, void (TMainUnit::*handler)()) {
        auto* button = new TImageButton(this);
        button->setObjectName(name);
        const std::string base = picture;
        button->SetPictures(base + ".bmp", base + "focus.bmp", base + "down.bmp");
        button->resize(19, 15);
        button->OnClick = [this, handler](TImageButton*) { (this->*handler)(); };
        return button;
    };
    ImageButton2 = windowButton("ImageButton2", "min", &TMainUnit::ImageButton2Click);
    ImageButton3 = windowButton("ImageButton3", "max", &TMainUnit::ImageButton3Click);
    ImageButton1 = windowButton("ImageButton1", "close", &TMainUnit::ImageButton1Click);
}

// What the design's anchors did: the bar and the content panel follow the window's width, the
// panel its height, the window buttons its right edge.
void TMainUnit::LayoutControls()
{
    const int w = width();
    pnlGuide->setGeometry(0, TitleBandHeight, w, BarHeight);
    const int fillerLeft = BarButtonCount * BarButtonWidth;
    ImageButton4->setGeometry(fillerLeft, 0, std::max(w - fillerLeft, 0), BarHeight);
    pnlContent->setGeometry(0, TitleBandHeight + BarHeight, w, std::max(height() - TitleBandHeight - BarHeight, 0));
    ImageButton1->move(w - 19 - 4, 3);
    ImageButton3->move(ImageButton1->x() - 19 - 1, 3);
    ImageButton2->move(ImageButton3->x() - 19 - 1, 3);
}

void TMainUnit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutControls();
}

void TMainUnit::InitMainWindow()
{
    background_ = LoadBackground("bk2.bmp");
    dlgSave1.title = Translated("保存工程");
    newprjClick();
}

void TMainUnit::EnableOutputButtons(bool flag)
{
    for (TImageButton* button : {btnSave, btnimport, btnrpt, btnexport, btncad})
        button->setEnabled(!flag);
}

void TMainUnit::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (background_.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), pnlGuide->y()), QBrush(background_));
}

// ---- title band and window buttons ----

bool TMainUnit::InTitleBand(const QPoint& pos) const { return pos.y() >= 0 && pos.y() < TitleBandHeight; }

void TMainUnit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && InTitleBand(event->position().toPoint()) && !maximised_) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - pos();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TMainUnit::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragOffset_);
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TMainUnit::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void TMainUnit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && InTitleBand(event->position().toPoint())) {
        dragging_ = false;
        ImageButton3Click();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TMainUnit::ImageButton1Click() { close(); }

void TMainUnit::ImageButton2Click() { showMinimized(); }

void TMainUnit::ImageButton3Click()
{
    if (!maximised_) {
        normalBounds_ = geometry();
        if (QScreen* screen = this->screen())
            setGeometry(screen->availableGeometry());
        maximised_ = true;
    } else {
        setGeometry(normalBounds_);
        maximised_ = false;
    }
}

bool TMainUnit::CloseRequested() { return close(); }

void TMainUnit::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// ---- keys ----

// Enter that no control took (the workbench takes its own) reaches the window.
void TMainUnit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FormKeyPress(this, 13);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainUnit::FormKeyPress(QObject*, int key)
{
    if (key == 13 && DgvUnit() && DgvUnit()->isVisible())
        DgvUnit()->FormKeyPress(key);
}

// ---- project commands ----

void TMainUnit::btnPrjClick()
{
    if (!PrjUnit)
        PrjUnit = new TPrjUnit(pnlContent);
    if (TDgvUnit* workbench = DgvUnit(); workbench && workbench->isVisible()) {
        workbench->hide();
        workbench->RememberCheckedRows();
    }
    if (PrjUnit->isHidden())
        PrjUnit->show();
    PrjUnit->LoadFromProject();
}

// The workbench lists the emptied project at once, so that it keeps no pointer to an item of the
// project that was cleared.
bool TMainUnit::ClearProject()
{
    const bool cleared = TheFanSelProject().Reset();
    if (DgvUnit())
        DgvUnit()->RefreshItemList();
    return cleared;
}

// Yes saves first, and a save that is cancelled or fails keeps the project as it is: the command
// stops rather than discard work the user wanted kept.
bool TMainUnit::SaveQuestionBeforeClearing(unsigned icon)
{
    const int answer = platform::MessageBox(Translated("是否保存当前工程"), Translated("警告"), platform::MB_YESNOCANCEL | icon);
    if (answer == platform::IDCANCEL)
        return false;
    if (answer == platform::IDYES && !btnSaveClick())
        return false;
    return ClearProject();
}

void TMainUnit::newprjClick()
{
    FanSelProject& project = TheFanSelProject();
    if (project.GetItemCount() > 0 || project.HasRecoveryCopy()) {
        if (!SaveQuestionBeforeClearing(platform::MB_ICONWARNING))
            return;
    }
    ShowNewProject();
}

void TMainUnit::ShowNewProject()
{
    TheFanSelProject().NewUntitled();
    if (DgvUnit())
        DgvUnit()->RefreshItemList();
    btnPrjClick();
}

// A cleared project still carries the name of the file it came from, and saving it would write
// that file unasked: an open that opens nothing leaves a new project instead. An untitled empty
// project is not cleared before the dialog, so cancelling that dialog keeps it as it was.
void TMainUnit::btnOpenClick()
{
    FanSelProject& project = TheFanSelProject();
    bool cleared = false;
    if (project.IsUntitled() && project.GetItemCount() == 0) {
        DeleteOwnUntitledFiles();
    } else if (SaveQuestionBeforeClearing(platform::MB_ICONINFORMATION)) {
        cleared = true;
    } else {
        return;
    }
    dlgOpen1.title = Translated("打开工程");
    dlgOpen1.filter = Translated("岚朔风机选型工程(*.qnz)|*.qnz");
    const auto chosen = platform::OpenFileDialog(dlgOpen1);
    if (!chosen) {
        if (cleared)
            ShowNewProject();
        return;
    }
    dlgOpen1.filterIndex = chosen->filterIndex;
    dlgOpen1.initialDir = platform::ExtractFilePath(chosen->path);
    if (!ClearProject())
        return;
    auto refusal = project::ProjectFileStatus::Ok;
    if (!project.LoadFromFile(chosen->path, &refusal)) {
        ShowOpenRefusal(refusal, chosen->path);
        ShowNewProject();
        return;
    }
    if (DgvUnit())
        DgvUnit()->RefreshItemList();
    btnPrjClick();
}

// A project counts as untitled by its name alone, so an opened file named without the extension
// would count too: only the program's placeholder and recovery copy go, never the file it names.
void TMainUnit::DeleteOwnUntitledFiles() const
{
    platform::DeleteFile(FanSelProject::UntitledFileName());
    platform::DeleteFile(TheFanSelProject().RecoveryFileName());
}

// The project was cleared before the file was read: the user learns why the window stays empty.
// The loader reports the other failures itself.
void TMainUnit::ShowOpenRefusal(project::ProjectFileStatus refusal, const std::string& path) const
{
    std::string reason;
    switch (refusal) {
    case project::ProjectFileStatus::OtherSignature: reason = Translated("不是本软件的工程文件，无法打开："); break;
    case project::ProjectFileStatus::NorvoFile: reason = Translated("这是Norvo的工程文件，请用Norvo打开："); break;
    case project::ProjectFileStatus::NewerVersion: reason = Translated("工程文件由更新的版本保存，无法打开："); break;
    default: return;
    }
    platform::MessageBox(reason + "\n" + path, Translated("错误"), platform::MB_OK | platform::MB_ICONERROR);
}

bool TMainUnit::btnSaveClick() { return SaveProject() == SaveOutcome::Saved; }

TMainUnit::SaveOutcome TMainUnit::SaveProject()
{
    FanSelProject& project = TheFanSelProject();
    if (project.GetItemCount() == 0 &&
        platform::MessageBox("The current number of items for the project is zero, whether or not to continue to save?",
                             "Warning", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return SaveOutcome::Stopped;
    std::string target = project.fileName;
    if (project.IsUntitled()) {
        dlgSave1.filter = "Kestrane File(*.qnz)|*.qnz";
        dlgSave1.fileName = project.projectName + ".qnz";
        const auto chosen = platform::SaveFileDialog(dlgSave1);
        if (!chosen) {
            platform::DeleteFile(FanSelProject::UntitledFileName()); // the placeholder, never an opened file
            return SaveOutcome::Stopped;
        }
        dlgSave1.initialDir = platform::ExtractFilePath(chosen->path);
        target = EnsureFileExtension(chosen->path, ".qnz");
        if (platform::FileExists(target) &&
            platform::MessageBox(Translated("文件已经存在，是否替换?"), Translated("警告"),
                                 platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) != platform::IDYES)
            return SaveOutcome::Stopped;
    }
    if (PrjUnit && PrjUnit->isVisible())
        PrjUnit->SaveToProject();
    if (!ConfirmSaveWithUnstorableTexts(project.TextsTheFileCannotHold()))
        return SaveOutcome::Stopped;
    // The user decides how often a failed write is tried again.
    while (!project.SaveToFile(target)) {
        const std::string question =
            platform::Sprintf("Save the file[%s] fails, whether or not to continue to save? ", target.c_str());
        if (platform::MessageBox(question, "Error", platform::MB_YESNO | platform::MB_ICONINFORMATION) != platform::IDYES)
            return SaveOutcome::WriteFailed;
    }
    return SaveOutcome::Saved;
}

bool TMainUnit::FormCloseQuery()
{
    FanSelProject& project = TheFanSelProject();
    if (project.HasRecoveryCopy()) {
        const int answer =
            platform::MessageBox(Translated("是否保存当前工程"), Translated("警告"), platform::MB_YESNOCANCEL | platform::MB_ICONWARNING);
        if (answer == platform::IDCANCEL)
            return false;
        if (answer == platform::IDYES)
            return SaveBeforeClosing();
        platform::DeleteFile(project.RecoveryFileName());
        return true;
    }
    // Saved unasked, as the close has always done.
    if (project.GetItemCount() > 0)
        return SaveBeforeClosing();
    return true;
}

// A save the user stopped keeps the program and the project. A write that keeps failing (a
// folder that cannot be written, a medium that is gone, a full disk) would otherwise keep the
// program open for good, so the user may end it without saving; the recovery copy, if one was
// written, stays for the next run.
bool TMainUnit::SaveBeforeClosing()
{
    switch (SaveProject()) {
    case SaveOutcome::Saved: return true;
    case SaveOutcome::Stopped: return false;
    case SaveOutcome::WriteFailed: break;
    }
    return platform::MessageBox(Translated("工程未能保存，是否不保存直接关闭？"), Translated("警告"),
                                platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

void TMainUnit::btnImportClick()
{
    dlgOpen1.title = Translated("请选择导入文件");
    // The workbook reader reads both workbook formats, so both are offered under "Excel".
    dlgOpen1.filter = "Excel(*.xls;*.xlsx)|*.xls;*.xlsx|CSV File(*.csv)|*.csv";
    if (dlgOpen1.initialDir.empty())
        dlgOpen1.initialDir = platform::ProgramFolder();
    const auto chosen = platform::OpenFileDialog(dlgOpen1);
    if (!chosen)
        return;
    dlgOpen1.filterIndex = chosen->filterIndex;
    if (PrjUnit && PrjUnit->isVisible())
        PrjUnit->GoToWorkbench();
    const auto refillList = [] {
        if (DgvUnit())
            DgvUnit()->RefreshItemList();
    };
    dutylist::DutyListSummary summary;
    try {
        const ScopedWaitWindowMessages waitWindow;
        summary = TheFanSelProject().ImportDutyList(chosen->path, chosen->filterIndex == 1);
    } catch (const platform::Exception& refusal) {
        // Rows read before the failure stay in the project, so the list shows them. The file's
        // readers sit below the translation service: their refusal speaks the program's language here.
        refillList();
        throw platform::Exception(Translated(refusal.Text()));
    } catch (...) {
        refillList();
        throw;
    }
    refillList();
    // The user learns what arrived and which rows to check.
    platform::MessageBox(dutylist::SummaryText(summary, [this](const std::string& text) { return Translated(text); }),
                         Translated(platform::CaptionInfo), platform::MB_OK | platform::MB_ICONINFORMATION);
}

void TMainUnit::btnrptClick()
{
    if (TheFanSelProject().GetItemCount() == 0) {
        platform::ShowMessage(Translated("无输出项目"));
        return;
    }
    COutputReport output;
    if (!output.PreviewCheckedSheets()) {
        FanSelItem* current = DgvUnit() ? DgvUnit()->GetCurrentProjectItem() : nullptr;
        if (current && current->HasSelectedResult())
            output.PreviewItemSheet(*current);
    }
    // The sheets drew their performance pictures into the shared chart state; the curve page
    // draws its own chart anew before the user reads it off again.
    if (DgvUnit())
        if (auto* curvePage = dynamic_cast<TMapUnit*>(DgvUnit()->MapUnit))
            curvePage->RedrawFromDutyPoint();
}

void TMainUnit::btnexportClick()
{
    if (TheFanSelProject().GetItemCount() == 0) {
        platform::ShowMessage(Translated("无输出项目"));
        return;
    }
    // The list's own dialog proposes the project's name with the list's extension; the project's
    // save dialog keeps its title and proposal, and both share the folder last chosen. The list is
    // written as a workbook of today's format, so it carries that format's extension.
    platform::FileDialogRequest request = dlgSave1;
    request.title = Translated("输出工程清单");
    request.filter = "Excel File(*.xlsx)|*.xlsx";
    request.fileName = TheFanSelProject().projectName + ".xlsx";
    const auto chosen = platform::SaveFileDialog(request);
    if (!chosen)
        return;
    dlgSave1.initialDir = platform::ExtractFilePath(chosen->path);
    const std::string target = EnsureFileExtension(chosen->path, ".xlsx");
    if (platform::FileExists(target) &&
        platform::MessageBox(Translated("文件已经存在，是否替换?"), Translated("警告"),
                             platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    COutputReport report;
    report.ExportProjectListToExcel(target);
}

// ---- drawings ----

void TMainUnit::btncadClick()
{
    FanSelItem* current = DgvUnit() ? DgvUnit()->GetCurrentProjectItem() : nullptr;
    if (TheFanSelProject().GetItemCount() == 0 || !current) {
        platform::ShowMessage(Translated("无输出项目"));
        return;
    }
    if (ExportCheckedDrawings() != 0)
        return;
    if (current->drawingName.empty())
        return;
    const std::string source = EnsureFileExtension(current->drawingName, ".dwg");
    dlgSave1.filter = "ZIP File(*.dwg)|*.dwg";
    dlgSave1.fileName = platform::Sprintf("(%d)%s", current->number, source.c_str());
    const auto chosen = platform::SaveFileDialog(dlgSave1);
    if (!chosen)
        return;
    CopyDrawingFromLibrary(source, EnsureFileExtension(chosen->path, ".dwg"));
}

int TMainUnit::ExportCheckedDrawings()
{
    TDgvUnit* workbench = DgvUnit();
    if (!workbench)
        return 0;
    LoadListMark mark;
    platform::StringGrid& list = *workbench->lv1;
    const auto ticked = [&list](int row) { return list.CheckBoxState(1, row).value_or(false); };
    bool anyTicked = false;
    for (int row = 2; row < list.RowCount() && !anyTicked; ++row)
        anyTicked = ticked(row);
    if (!anyTicked)
        return 0;
    const auto folder = platform::SelectFolderDialog(Translated("图纸保存在"));
    if (!folder)
        return -1;
    std::string target = *folder;
    // The project's name becomes one folder below the chosen one, never a path of its own.
    const std::string projectFolder = SafeFolderName(TheFanSelProject().projectName);
    std::optional<platform::OutputFolder> sub;
    if (!projectFolder.empty()) {
        sub.emplace(platform::IncludeTrailingSlash(target) + projectFolder);
        if (sub->Usable())
            target = sub->Path();
    }
    std::set<std::string> models;
    for (int row = 2; row < list.RowCount(); ++row) {
        FanSelItem* item = ticked(row) ? workbench->GetRowItem(row) : nullptr;
        if (!item)
            continue;
        const std::string model = item->GetModelName();
        if (item->drawingName.empty() || !models.insert(model).second)
            continue;
        const std::string source = platform::ChangeFileExt(item->drawingName, ".dwg");
        const std::string destination =
            platform::IncludeTrailingSlash(target) + platform::Sprintf("(%d)%s", item->number, source.c_str());
        if (!CopyDrawingFromLibrary(source, destination))
            return -1;
    }
    return models.empty() ? 0 : 1;
}

bool TMainUnit::CopyDrawingFromLibrary(const std::string& name, const std::string& destination)
{
    std::string source = platform::ResolveCaseInsensitive(platform::ProgramFolder() + "lib/dwg/" + name);
    if (!platform::FileExists(source))
        source.clear();
    const std::string listPath = platform::ProgramFile("lib\\dwg.lst");
    std::vector<std::string> folders;
    if (source.empty()) {
        folders = ReadDrawingFolderList(listPath);
        source = FindFileInFolders(folders, name);
    }
    if (source.empty())
        source = FindFileInFolders(unlistedDrawingFolders_, name);
    while (source.empty()) {
        const auto chosen = platform::SelectFolderDialog(Translated("选择图纸库所在目录"));
        if (!chosen)
            return false;
        source = FindFileInTree(*chosen, name);
        if (source.empty())
            continue;
        if (DrawingFolderListCanHold(*chosen)) {
            folders.push_back(*chosen);
            WriteDrawingFolderList(listPath, folders);
        } else {
            // Listed, it would come back as another folder: it serves this run only.
            unlistedDrawingFolders_.push_back(*chosen);
            platform::MessageBox(Translated("此图纸库目录的路径含有目录列表不能保存的字符，下次启动后需重新选择：") + "\n" + *chosen,
                                 Translated("警告"), platform::MB_OK | platform::MB_ICONWARNING);
        }
    }
    std::string error;
    if (!platform::CopyFileSafely(source, destination, &error)) {
        platform::MessageBox(Translated("图纸复制失败") + "\n" + error, Translated("错误"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}

std::string TMainUnit::Translated(const std::string& chinese) const { return LgText("TMainUnit *", chinese); }
std::string TMainUnit::Translated(const platform::UserText& message) const { return LgText("TMainUnit *", message); }
