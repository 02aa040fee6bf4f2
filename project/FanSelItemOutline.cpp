// The chosen candidate's outline drawing, filled from its template, and the performance picture.
#include "project/FanSelItem.h"

#include "output/charts/AxialChart.h"
#include "output/charts/BeltSheet.h"
#include "output/charts/BitmapFile.h"
#include "output/charts/Canvas.h"
#include "output/charts/PictureResolution.h"
#include "output/charts/SingleChart.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfTemplate.h"
#include "project/CatalogueLookup.h"
#include "project/FanSelProject.h"
#include "project/ProjectSettings.h"
#include "selection/Cal_kernel.h"

#include <QImage>
#include <QPainter>

namespace {

// The drawing is deleted and written again on every build. Its returned name is relative to
// DrawingFolder().
constexpr const char* WorkingDrawing = "tmpshow.dxf";
// Upper bound on the k/V placeholder pairs read from an outline row.
constexpr int PlaceholderCount = 30;

std::string DrawingFolder()
{
    return platform::ProgramFolder() + "lib/data/dxf/";
}

} // namespace

std::string FanSelItem::BuildOutlineDrawing(std::string& templateName)
{
    // Clearing both names and deleting the working file first means a failed build leaves nothing
    // from an earlier candidate. The result is the working file's name on success and empty on any
    // failure.
    drawingName.clear();
    templateName.clear();
    const std::string working = DrawingFolder() + WorkingDrawing;
    platform::DeleteFile(working);
    const CResultRecord* c = GetSelectedResult();
    if (!c)
        return {};
    CMyList<CMyRecord> rows(false);
    project::SelectRecords(rows, catalogue::SlotOutlineDrawings, "size", {outletForm, arrangement});
    const CMyRecord* row = nullptr;
    // The first row wins whose motor model is empty or equals motorName and whose fan-model
    // pattern matches the chosen candidate.
    for (int i = 0; i < rows.Count() && !row; ++i) {
        const CMyRecord* r = rows.Get(i);
        const std::string motorModel = r->GetText("motormodel");
        if (!motorModel.empty() && motorModel != motorName)
            continue;
        if (project::FanModelPatternMatches(r->GetText("fanmodel"), *c))
            row = r;
    }
    // Without a row the size of an earlier candidate would describe this one.
    outlineSize = row ? row->GetText("lwh") : std::string();
    if (!row)
        return {};
    const std::string name = row->GetText("dxfname");
    drawingName = row->GetText("dwgname");
    // A row with no template still sets outlineSize and drawingName, but gives no drawing, and
    // templateName stays empty.
    if (name.empty())
        return {};
    // Set before the file checks, so the caller learns the template name even when the file is
    // missing or fails to load.
    templateName = name;
    // The file is found without regard to case.
    const std::string path = platform::ResolveCaseInsensitive(DrawingFolder() + name);
    cadimage::DxfTemplate drawing;
    std::string error;
    if (!platform::FileExists(path) || !drawing.Load(path, error) || drawing.Empty())
        return {};
    // Keys k1, k2 and so on are read in order up to the first empty one. Later keys are ignored
    // even if they are set. Each "[key]" in the drawing is replaced by the matching V value,
    // formatted with the "0.0" pattern.
    for (int j = 1; j <= PlaceholderCount; ++j) {
        const std::string key = row->GetText("k" + platform::IntToStr(j));
        if (key.empty())
            break;
        const double value = row->GetFloat("V" + platform::IntToStr(j));
        drawing.Replace("[" + key + "]", FormatValueUnit("0.0", value, ""));
    }
    // A working file: made again on every look-up, so nothing waits for the disk.
    return platform::WriteWorkingFile(working, drawing.Bytes()) ? std::string(WorkingDrawing) : std::string();
}

bool FanSelItem::DrawCurve(const CResultRecord* candidate, int width, int height, ChartCanvas& canvas, bool sheet,
                           bool reset)
{
    // The reset request stays in curveReset until a draw completes, so a call that returns early
    // passes it on to the next draw.
    if (reset)
        curveReset = true;
    if (!candidate)
        return false;
    const CResultRecord& c = *candidate;
    const double* v = c.values;
    const double density = TheFanSelProject().airDensity;
    const double q = GetFlowM3h();
    const double p = GetPressurePa();
    // The operating point is stored only on the first draw (flow still -1) or on reset. Later
    // draws reuse the stored point.
    const bool setPoint = curvePointFlow == -1 || reset;
    auto point = [&](double flowAt, double pressureAt) {
        if (setPoint) {
            curvePointFlow = flowAt;
            curvePointPressure = pressureAt;
        }
    };
    switch (c.kind) {
    case 0:
        // Belt uses the item's requested flow, with values[8] as the pressure, for both the sheet
        // and the curve.
        point(q, v[8]);
        if (sheet)
            DrawBeltFanSheet(canvas, c.Text(0), c.Text(1), c.Text(2), q, v[8], width, height, curveReset, density,
                             c.Text(9));
        else
            DrawBeltFanCurve(c.Text(0), c.Text(1), c.Text(2), c.Text(9), canvas, width, height, v[0], density, q, v[8],
                             q, v[8], curvePointFlow, curvePointPressure, TheFanSelProject().flowUnit,
                             TheFanSelProject().pressureUnit, curveReset);
        break;
    case 1:
        point(v[11], v[2]);
        DrawDirectFanCurve(c.Text(0), c.Text(1), c.Text(2), c.Text(9), canvas, width, height, density, v[16], v[17],
                           v[11], v[2], curvePointFlow, curvePointPressure, static_cast<int>(v[9]), curveReset);
        break;
    case 3:
        // Pipe stores its point from v[12] and v[13], while the drawer also receives v[11] and
        // v[2].
        point(v[12], v[13]);
        DrawPipeFanCurve(c.Text(0), c.Text(1), c.Text(3), c.Text(9), canvas, width, height, density, v[16], v[17],
                         v[11], v[2], curvePointFlow, curvePointPressure, static_cast<int>(v[9]), curveReset);
        break;
    case 2:
        // The axial point pressure is v[2] when pressureType is 0, otherwise v[3].
        point(v[15], pressureType == 0 ? v[2] : v[3]);
        DrawAxialFanCurve(c.Text(0), c.Text(1), c.Text(2), c.Text(3), c.Text(4), canvas, width, height, q, p,
                          pressureType, v[11], v[2], v[3], curvePointFlow, curvePointPressure, curvePointPressure,
                          c.Text(9), curveReset, density, TheFanSelProject().threePhaseFrequencyIndex);
        break;
    case 4:
        point(v[1], v[2]);
        DrawRoofFanCurve(c.Text(0), c.Text(1), c.Text(2), c.Text(9), canvas, width, height, density, v[42], v[43],
                         v[1], v[2], curvePointFlow, curvePointPressure, curveReset);
        break;
    // An unknown kind draws nothing, yet still returns true and clears curveReset.
    default: break;
    }
    curveReset = false;
    return true;
}

bool FanSelItem::SaveCurvePicture(const CResultRecord* candidate, int width, int height, bool sheet)
{
    // A null candidate or a non-positive size fails before the old picture is deleted.
    if (!candidate || width <= 0 || height <= 0)
        return false;
    const std::string path = project::CurrentProjectSettings().CurvePicturePath();
    // Deleting first means any later failure leaves no picture of an earlier candidate at the
    // path.
    platform::DeleteFile(path);
    // Recorded before the file's pixels are drawn, so the chart's caches end as the screen has them.
    const auto drawing = output::RecordForPrint(width, height, [&](QPainter& painter) {
        ChartCanvas canvas(painter);
        DrawCurve(candidate, width, height, canvas, sheet, true);
    });
    QImage picture = output::NewPicture(width, height);
    // The old file is already gone, so a null picture leaves no file.
    if (picture.isNull())
        return false;
    {
        QPainter painter(&picture);
        ChartCanvas canvas(painter, &picture);
        DrawCurve(candidate, width, height, canvas, sheet, true);
    }
    const QByteArray bytes = output::BitmapBytes(picture);
    // Only a non-empty image that is fully written gets the recorded drawing attached as its
    // source.
    if (bytes.isEmpty() || !platform::WriteWorkingFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return false;
    report::AttachPictureSource(path, drawing);
    return true;
}
