// The performance-curve pictures of the chosen candidate: one picture file in the program folder,
// rewritten by every picture (data sheets, curve view) and read by its caller at once. Every
// picture deletes the file first, so that a picture that cannot be drawn leaves no file and its
// caller shows nothing rather than the picture of the item before.
#include "classic/project/FanSelItem.h"
#include "classic/project/SelectCal.h"
#include "classic/selection/ClassicKernel.h"
#include "output/charts/BitmapFile.h"
#include "output/charts/Canvas.h"
#include "output/charts/PictureResolution.h"
#include "classic/charts/ClassicAxialChart.h"
#include "classic/charts/ClassicBeltSheet.h"
#include "classic/charts/ClassicPipeChart.h"
#include "classic/charts/ClassicSinglePictures.h"
#include "platform/base/Exception.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <QImage>
#include <QPainter>

#include <string_view>

namespace classic {

namespace {

// Draws on a white bitmap of the size and writes it to the file as BMP (through a temporary file,
// so a failed write leaves no half picture). A size of no pixels makes no picture. For print the
// drawing goes with the file (output::RecordForPrint).
template <typename Draw>
void DrawToFile(int width, int height, const std::string& path, Draw draw)
{
    const auto drawing = output::RecordForPrint(width, height, [&](QPainter& painter) {
        ChartCanvas canvas(painter);
        draw(canvas);
    });
    QImage bitmap = output::NewPicture(width, height);
    if (bitmap.isNull())
        return;
    {
        QPainter painter(&bitmap);
        ChartCanvas canvas(painter, &bitmap);
        draw(canvas);
    }
    const QByteArray bytes = output::BitmapBytes(bitmap);
    if (bytes.isEmpty() ||
        !platform::WriteFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        throw platform::Exception("Cannot create file \"" + path + "\".");
    report::AttachPictureSource(path, drawing);
}

} // namespace

std::string CurvePicturePath() { return platform::ProgramFolder() + "drawline.bmp"; }

std::string CBeltSelection::DrawCurvePicture(bool& fullChart, int& width, int& height, unsigned /*colour*/,
                                             bool caption)
{
    const std::string path = CurvePicturePath();
    platform::DeleteFile(path);
    FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    if (!r)
        return path;
    const std::string title = GetModelName(-1);
    if (fullChart) {
        const bool designed = item->BeltDriveState == 1;
        const double flow = designed ? item->BeltDriveResult.Get().values[14] : FlowToM3h(item->FlowUnit, item->Flow);
        const double pressure = designed ? item->BeltDriveResult.Get().values[15] : r->values[8];
        DrawToFile(width, height, path, [&](ChartCanvas& canvas) {
            DrawBeltFanSheet(canvas, r->Text(0), r->Text(1), r->Text(2), flow, pressure, width, height, true, title);
        });
    } else {
        DrawBeltSingleCurves(r->Text(0), r->Text(1), r->Text(2), path, r->values[0], item->FlowM3h, item->AirDensity,
                             width, height, item->FlowUnit, item->PressureUnit, caption, title);
    }
    return path;
}

std::string CDirectSelection::DrawCurvePicture(int& width, int& height, unsigned /*colour*/, bool caption)
{
    const std::string path = CurvePicturePath();
    platform::DeleteFile(path);
    FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    if (!r)
        return path;
    DrawDirectSingleCurves(r->Text(0), r->Text(1), r->Text(2), path, item->FlowM3h, width, height, item->FlowUnit,
                           item->PressureUnit, caption, GetModelName(-1));
    return path;
}

std::string CAxialSelection::DrawCurvePicture(int& width, int& height, unsigned /*colour*/, bool /*caption*/)
{
    const std::string path = CurvePicturePath();
    platform::DeleteFile(path);
    FanSelItem* item = Current();
    const ::CResultRecord* r = Chosen();
    if (!r)
        return path;
    const std::string title = GetModelName(-1);
    const auto& v = r->values;
    DrawToFile(width, height, path, [&](ChartCanvas& canvas) {
        DrawAxialFanCurve(r->Text(0), r->Text(1), r->Text(2), r->Text(3), r->Text(4), canvas, width, height,
                          FlowToM3h(item->FlowUnit, item->Flow), PressureToPa(item->PressureUnit, item->Pressure),
                          item->PressureType, v[11], v[2], v[3], v[15], v[16], v[21], title, true, item->Frequency);
    });
    return path;
}

std::string CPipeSelection::DrawCurvePicture(int& width, int& height, unsigned /*colour*/, bool /*caption*/)
{
    const std::string path = CurvePicturePath();
    platform::DeleteFile(path);
    const ::CResultRecord* r = Chosen();
    if (!r)
        return path;
    const std::string title = GetModelName(-1);
    const auto& v = r->values;
    // The chart finds the model's variant by its voltage text, which the candidate keeps in text 3
    // (text 2 is the variant's motor name, under which the chart would find nothing).
    DrawToFile(width, height, path, [&](ChartCanvas& canvas) {
        DrawPipeFanChart(r->Text(0), r->Text(1), r->Text(3), title, canvas, width, height, v[16], v[18], v[11], v[3],
                         v[12], v[14], true, false);
    });
    return path;
}

// The data sheets draw with the colour white and captions on.
constexpr unsigned White = 0xFFFFFF;

std::string CBeltSelection::SheetCurvePicture(int& width, int& height)
{
    FanSelItem* item = Current();
    return DrawCurvePicture(item->FullBeltChart, width, height, White, true);
}
std::string CDirectSelection::SheetCurvePicture(int& width, int& height) { return DrawCurvePicture(width, height, White, true); }
std::string CAxialSelection::SheetCurvePicture(int& width, int& height) { return DrawCurvePicture(width, height, White, true); }
std::string CPipeSelection::SheetCurvePicture(int& width, int& height) { return DrawCurvePicture(width, height, White, true); }

} // namespace classic
