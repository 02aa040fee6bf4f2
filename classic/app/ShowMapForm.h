#pragma once
// TShowMapForm: the picture panel "图示" at the bottom of the main window's duty panel. It shows one
// button per ticked series of the series list and the picture of the series chosen with them, for
// the chosen supply voltage; "详细信息" opens the series' description page. With no series list it
// shows the default picture.
//
// Pictures lie in "lib/SeriesPic/" of the program folder: "<series>_<volt>.bmp", else
// "<series>.bmp", else "default.bmp". A picture that cannot be read leaves the picture empty.
#include "common/forms/LgForm.h"

#include <QWidget>

#include <string>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace classic {

class TNorvoMainForm;

class TShowMapForm : public QWidget {
public:
    static constexpr int Margin = 5;
    static constexpr int ButtonWidth = 45;
    static constexpr int PanelHeight = 33;
    static constexpr int ScrollBoxWidth = 253;

    // Placed into the owner (normally Panel9), filling it.
    explicit TShowMapForm(QWidget* owner);
    ~TShowMapForm() override;

    // Buttons for the ticked series of the list (entry 0, "全部", is no series) and the first
    // picture; without a list, or with an empty one, the default picture. Voltage index: -1 none,
    // 0 380 V, any other 220 V.
    void ShowSeries(QListWidget* seriesList, int voltageIndex);
    std::string SeriesPicturePath(const std::string& series, int voltage) const;
    QToolButton* AddSeriesButton(const std::string& caption, int k);
    void ShowSeriesPicture(int i);
    void suiButton3Click();

    const std::vector<std::string>& PicturePaths() const { return paths_; }
    const std::vector<QToolButton*>& Buttons() const { return buttons_; }
    int Current() const { return current_; }
    int ButtonHeight() const { return buttonHeight_; }
    // The file shown last; empty when none.
    const std::string& ShownPicture() const { return shownPicture_; }

    QGroupBox* GroupBox2 = nullptr;
    QLabel* Image1 = nullptr;
    QWidget* Panel1 = nullptr;
    QScrollArea* sb1 = nullptr;
    QPushButton* suiButton3 = nullptr;

private:
    void ClearButtons();
    void LoadPicture(const std::string& path);

    std::vector<std::string> paths_;
    std::vector<QToolButton*> buttons_;
    int x_ = 0, y_ = 0;
    int buttonHeight_ = 0;
    int current_ = -1;
    std::string shownPicture_;
    CLgForm lgForm_;
};

// The series picture panel of the main window, made inside Panel9 showing the default picture.
TShowMapForm* AttachSeriesPictures(TNorvoMainForm& mainForm);
// The panel of the main window; null before it was made.
TShowMapForm* SeriesPictures(const TNorvoMainForm& mainForm);
// The series picture panel shows the ticked series of the list for the voltage combo's choice
// (item 0 380 V, item 1 220 V, none -1); without a list the default picture.
void ShowSeriesPictures(TNorvoMainForm& mainForm, QListWidget* seriesList);

} // namespace classic
