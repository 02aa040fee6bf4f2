#pragma once
// TSizeUnit: the outline-dimension page of the selection workbench (sheet "tsSize"). For the item
// shown it offers the outlet forms and then the arrangements the size catalogue lists for the
// item's size type, as rows of picture buttons; the choice goes into the item, whose outline
// drawing is then looked up, filled and rendered into the picture on the page. A double click on
// the picture (or the button at its corner) opens the drawing full size in Drawlo.
//
// Drawlo is given a private copy of the working drawing: the next look-up rewrites the working
// drawing, and the viewer must keep showing what the user opened.
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QToolButton;
class TDgvUnit;

class TSizeUnit : public QWidget, public SizePageInterface {
    Q_OBJECT

public:
    // The mark of "no drawing shown".
    static constexpr const char* NoDrawing = "-----------";

    // Layout of the choice buttons (page pixels).
    static constexpr int OutletLeft = 36, OutletTop = 36, OutletWidth = 60, OutletHeight = 50;
    static constexpr int ArrangementLeft = 36, ArrangementTop = 164, ArrangementSize = 70;
    static constexpr int ButtonStep = 3;

    TSizeUnit(QWidget* sheet, TDgvUnit& workbench);
    ~TSizeUnit() override;

    // ---- What the workbench calls -------------------------------------------------------------

    void ShowItem(const std::string& sizeTypeName, FanSelItem& item) override;

    // ---- Event handlers, named as the form binds them -----------------------------------------

    void btnP1Click(QToolButton* sender);
    void Size2Click(QToolButton* sender);
    void pb1DblClick();
    void btnUpClick();
    void FormShow();

    void ShowDrawing(const std::string& drawingName);
    void SetupPictureButton(QToolButton* button, const std::string& itemIndex, const std::string& picture,
                            const std::string& hint);

    const std::string& ShownDrawing() const { return shownDrawing; }
    const std::vector<std::unique_ptr<QToolButton>>& OutletButtons() const { return outletButtons; }
    const std::vector<std::unique_ptr<QToolButton>>& ArrangementButtons() const { return arrangementButtons; }
    const QImage& PageBitmap() const { return pageBitmap; }
    // The choice code a button carries.
    static std::string ItemIndexOf(const QToolButton* button);

    // ---- Controls, named as on the form -------------------------------------------------------

    QLabel* lab1 = nullptr;
    QLabel* lab2 = nullptr;
    QWidget* pb1 = nullptr;
    QWidget* pnl1 = nullptr;
    QToolButton* btnUp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ClearButtons(std::vector<std::unique_ptr<QToolButton>>& buttons);
    QToolButton* MakeChoiceButton(QButtonGroup* group, QRect geometry);
    void BuildArrangements();
    // Looks the item's drawing up, shows it, and with `refresh` has the workbench rewrite the item's cells.
    void LookUpDrawing(bool refresh);
    void ClearPicture();
    void pb1Paint();
    // A copy of the drawing that only the viewer started now reads; "" when it cannot be made.
    std::string PrivateCopy(const std::string& drawingPath) const;
    std::string LanguageCode() const;

    TDgvUnit& workbench_;
    CLgForm lgForm_;
    FanSelItem* pageItem = nullptr;
    std::string sizeTypeName;
    std::vector<std::unique_ptr<QToolButton>> outletButtons;
    std::vector<std::unique_ptr<QToolButton>> arrangementButtons;
    QButtonGroup* outletGroup_ = nullptr;
    QButtonGroup* arrangementGroup_ = nullptr;
    std::string shownDrawing = NoDrawing;
    QImage pageBitmap;
    // Whether a missing button picture was reported during the current build of the buttons.
    bool pictureReported_ = false;
};

// The page's maker for the workbench.
QWidget* MakeSizePage(QWidget* sheet, TDgvUnit& workbench);
