#pragma once
// TMapUnit: the performance-curve page of the selection workbench (sheet "tsMap"). It draws the
// chosen candidate's performance picture (one curve, or for belt-driven fans the characteristic
// sheet of several), shows its octave-band noise, and lets the user read the fan off its curve:
// while the left button is held over the picture, the candidate is recomputed in the selection
// engine's working record at the flow under the pointer, the point is marked, and the noise grid
// and the candidate's list row show the values there. The candidate itself never changes.
//
// The picture is drawn into a buffer whenever the page paints (show, curve type, drag step) and
// the paint box only puts the buffer on screen, so the read-outs of the chart always refer to the
// picture the user sees. While resetPoint is set, the paint box draws the buffer anew from the
// duty point on every paint: the chart state is shared, and another chart may have drawn since.
#include "common/forms/LgForm.h"
#include "current/WorkbenchPages.h"

#include <QImage>
#include <QWidget>

#include <array>

class CResultRecord;
class QGroupBox;
class TImageButton;
namespace platform {
class StringGrid;
}

class TMapUnit : public QWidget, public MapPageInterface {
public:
    TMapUnit(QWidget* sheet, TDgvUnit& workbench);
    ~TMapUnit() override;

    // ---- What the workbench calls -----------------------------------------------------------

    void ShowItem(FanSelItem* item) override;

    // ---- Handlers, named as the form binds them -----------------------------------------------

    void FormCreate();
    void FormShow();
    void btn4Click(TImageButton* sender);
    void PaintBox1MouseDown(Qt::MouseButton button, int x, int y);
    void PaintBox1MouseMove(int x, int y);
    void PaintBox1MouseUp();
    void PaintBox1Paint();
    // After another chart was drawn (a report run): the next paint draws the picture anew from the
    // duty point.
    void RedrawFromDutyPoint();

    // The item shown, or null when none is shown or it no longer exists.
    FanSelItem* ShownItem() const;
    // The octave-band values of a kind in the working record: rows Lw, Lw(A), Lp(A), each the
    // slots of 63 Hz to 8 kHz and the total; -1 for kinds without a noise grid.
    static int NoiseFirstSlot(int kind);
    // The picture as drawn last.
    const QImage& Picture() const { return picture_; }

    // ---- Controls, named as on the form -------------------------------------------------------

    QWidget* PaintBox1 = nullptr;
    QGroupBox* gb1 = nullptr;
    platform::StringGrid* StringGrid2 = nullptr;
    QWidget* pnlFanEdit = nullptr;
    TImageButton* btn3 = nullptr; // 单曲线, tag 0
    TImageButton* btn4 = nullptr; // 多曲线, tag 1
    std::array<TImageButton*, 2> curveButtons{};

    // ---- State ----------------------------------------------------------------------------------

    bool dragging = false;
    bool multiCurve = false;
    // The next paint starts from the duty point (set again by the main window after a report run).
    bool resetPoint = true;
    // -1 until the first choice, then 0 (one curve) or 1 (several); one for the whole run.
    static int curveType;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class PaintBox;

    void BuildControls();
    // The picture into the buffer, and the noise grid.
    void DrawPicture();
    void EmptyNoiseCells();
    void ShowNoise(int kind);
    bool ReadCurvePoint(const FanSelItem& item, const CResultRecord& chosen, int x, int y, double& flow,
                        double& pressure) const;
    static void Recompute(const CResultRecord& chosen, double flow, double pressure);

    TDgvUnit& workbench_;
    CLgForm lgForm_;
    FanSelItem* item_ = nullptr;
    QImage picture_;
};

// The maker the workbench calls for its curve sheet.
QWidget* MakeMapPage(QWidget* sheet, TDgvUnit& workbench);
