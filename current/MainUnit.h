#pragma once
// TMainUnit: Norvo4's one main window. A borderless window whose title band (the top 90 pixels)
// moves it and maximises it on a double click, a bar of picture buttons for the project commands,
// and a content panel that hosts one page at a time: the project-data page or the workbench.
// The commands work on the one open project (TheFanSelProject).
#include "common/forms/LgForm.h"
#include "platform/base/Dialogs.h"
#include "platform/base/UserText.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class TImageButton;
namespace project {
enum class ProjectFileStatus;
}

class TMainUnit : public QWidget {
    Q_OBJECT

public:
    explicit TMainUnit(QWidget* parent = nullptr);
    ~TMainUnit() override;

    // After the splash window: background, save dialog title, a new empty project on the
    // project-data page.
    void InitMainWindow();
    // The workbench's list shows the project's items (false) or one item's candidates (true): the
    // save, import, report, export and drawing buttons are enabled only for the project.
    void EnableOutputButtons(bool flag);

    // The drawings of the ticked workbench rows into a folder the user picks: -1 cancelled or a copy
    // failed (what was copied stays), 0 nothing ticked or nothing to copy, 1 drawings copied.
    int ExportCheckedDrawings();
    // Finds the drawing in the library, the listed folders or a folder the user points to, and
    // copies it; false when the user gives up pointing or the copy failed (reported). A folder
    // pointed to joins the list, or, when the list cannot hold its path, is searched for the rest
    // of the run only (the user is told).
    bool CopyDrawingFromLibrary(const std::string& name, const std::string& destination);

    // The commands of the button bar. btnSaveClick tells whether the project was written.
    void btnPrjClick();
    bool btnSaveClick();
    void newprjClick();
    void btnOpenClick();
    void btnImportClick();
    void btnrptClick();
    void btnexportClick();
    void btncadClick();
    // Close, minimise, maximise or restore.
    void ImageButton1Click();
    void ImageButton2Click();
    void ImageButton3Click();
    // The close question: whether the program may end.
    bool FormCloseQuery();
    // Enter goes to the workbench while it is shown.
    void FormKeyPress(QObject* sender, int key);

    bool IsMaximisedMark() const { return maximised_; }

    QLabel* img1 = nullptr;
    QLabel* Label1 = nullptr;
    QWidget* pnlGuide = nullptr;
    TImageButton* btnPrj = nullptr;
    TImageButton* btnSave = nullptr;
    TImageButton* newprj = nullptr;
    TImageButton* btnopen = nullptr;
    TImageButton* btnimport = nullptr;
    TImageButton* btnrpt = nullptr;
    TImageButton* btnexport = nullptr;
    TImageButton* btncad = nullptr;
    TImageButton* ImageButton4 = nullptr;
    QWidget* pnlContent = nullptr;
    TImageButton* ImageButton1 = nullptr;
    TImageButton* ImageButton2 = nullptr;
    TImageButton* ImageButton3 = nullptr;
    // What the open and save dialogs keep between uses (title, filter, folder).
    platform::FileDialogRequest dlgOpen1;
    platform::FileDialogRequest dlgSave1;

public slots:
    // A request from outside to end the program (the updater's close request): the same close as
    // the close button, with its save question; a refused close keeps the program running.
    // Whether the window closed.
    bool CloseRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // How a save ended: written, stopped by the user (a dialog cancelled, No to a question before
    // the write), or a write that failed and that the user did not want tried again.
    enum class SaveOutcome { Saved, Stopped, WriteFailed };

    void BuildControls();
    TImageButton* MakeBarButton(const char* name, const char* caption, int index, std::function<void()> handler);
    void LayoutControls();
    bool InTitleBand(const QPoint& pos) const;
    SaveOutcome SaveProject();
    // The save a close runs; true when the program may end.
    bool SaveBeforeClosing();
    // Asks whether to save before the project is replaced; false when the command must stop.
    bool SaveQuestionBeforeClearing(unsigned icon);
    bool ClearProject();
    // A new untitled project on the project-data page, the workbench's list emptied.
    void ShowNewProject();
    void DeleteOwnUntitledFiles() const;
    // Tells why a project file was refused without a word from the loader.
    void ShowOpenRefusal(project::ProjectFileStatus refusal, const std::string& path) const;
    std::string Translated(const std::string& chinese) const;
    std::string Translated(const platform::UserText& message) const;

    CLgForm lgForm_;
    QImage background_;
    bool maximised_ = false;
    QRect normalBounds_;
    bool dragging_ = false;
    QPoint dragOffset_;
    // Folders the user pointed to that the drawing-folder list cannot hold.
    std::vector<std::string> unlistedDrawingFolders_;
};

// The main window of the run.
extern QPointer<TMainUnit> MainUnit;

// The title band: the window is moved by the area above the button bar.
inline constexpr int TitleBandHeight = 90;
