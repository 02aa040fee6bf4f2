// drawing_probe: measures drawings through a built CAD library, as the programs load it.
//
//   drawing_probe write FOLDER
//       writes the probe's drawings (ProbeDrawings.h) into FOLDER as STEM.dxf, and lists them
//   drawing_probe paint LIBRARY FILE ZOOM ink|grid|diagonal|inserts [LATER] [PNG]
//       opens FILE, paints it at 1600 x 1000 at ZOOM about a point inside it, then LATER more
//       times (3 by default); prints the CPU seconds and peak memory of the open and first paint,
//       the costliest and the cheapest later paint and the most minor page faults of one, whether a
//       paint said it was simplified, and how whole the picture is
//   drawing_probe wheel LIBRARY FILE REPEATS
//       Drawlo's wheel notches zooming in from the fitted view to its limit about a point a third
//       into the drawing: the least CPU seconds of REPEATS paints at each notch
//   drawing_probe fit LIBRARY OUTFOLDER FILE...
//       each file fitted into 900 x 700, saved as OUTFOLDER/<its path, '/' as '_'>.png
//   drawing_probe compare FOLDER FOLDER
//       how the pictures of the same name differ
#include "tools/drawing-probe/ProbeDrawings.h"
#include "tools/drawing-probe/ProbeViews.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <sys/resource.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

using probe::CadLibrary;
using probe::ProbeView;

double ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Minor page faults of this process so far: pages it touched for the first time.
long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A line of /proc/self/status in MiB ("VmHWM:", "VmRSS:").
double StatusMiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

QImage WhitePicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

int Write(const std::string& folder)
{
    QDir().mkpath(QString::fromStdString(folder));
    for (const auto& d : probe::ProbeDrawings()) {
        const std::string path = folder + "/" + d.stem + ".dxf";
        const std::string text = d.text();
        std::ofstream(path, std::ios::binary) << text;
        std::printf("%s\t%.2f MB\t%s\n", path.c_str(), static_cast<double>(text.size()) / 1e6, d.name.c_str());
    }
    return 0;
}

probe::Whole WholeNamed(const std::string& name)
{
    static const std::map<std::string, probe::Whole> names{{"ink", probe::Whole::Ink},
                                                           {"grid", probe::Whole::Grid},
                                                           {"diagonal", probe::Whole::Diagonal},
                                                           {"inserts", probe::Whole::Inserts}};
    const auto it = names.find(name);
    return it == names.end() ? probe::Whole::Ink : it->second;
}

const QSize kPaintSize(1600, 1000);
// Inside the drawing, a little beside its middle, as a user's zoom seldom lands on a line.
const QPointF kFocus(0.5003, 0.4996);

int PaintOnce(const CadLibrary& library, const std::string& file, double zoom, probe::Whole whole, int later,
              const std::string& png)
{
    const double base = StatusMiB("VmRSS:");
    const double start = ProcessSeconds();
    const std::uint32_t handle = library.Open(file);
    const double opened = ProcessSeconds();
    if (!handle) {
        std::printf("refused\topen_s=%.3f\n", opened - start);
        return 1;
    }
    const ProbeView view(library.Box(handle), kPaintSize, zoom, kFocus);
    QImage picture = WhitePicture(kPaintSize);
    const bool painted = library.Paint(handle, picture, view.Target());
    const double first = ProcessSeconds();
    const double firstPeak = StatusMiB("VmHWM:");
    const bool firstSimplified = library.LastPaintSimplified();
    const probe::Wholeness whole_ = probe::Check(picture, view, whole);
    if (!png.empty())
        picture.save(QString::fromStdString(png));
    double costliest = 0, cheapest = 0;
    long mostFaults = 0;
    bool laterSimplified = false;
    QImage again = WhitePicture(kPaintSize);
    for (int i = 0; i < later; ++i) {
        again.fill(Qt::white);
        const long faults = MinorFaults();
        const double before = ProcessSeconds();
        library.Paint(handle, again, view.Target());
        const double took = ProcessSeconds() - before;
        costliest = std::max(costliest, took);
        cheapest = i == 0 ? took : std::min(cheapest, took);
        mostFaults = std::max(mostFaults, MinorFaults() - faults);
        laterSimplified = laterSimplified || library.LastPaintSimplified();
    }
    std::printf("painted=%d\tbox=%gx%g\topen_s=%.3f\tfirst_paint_s=%.3f\topen_paint_s=%.3f\tbase_MiB=%.0f\t"
                "peak_MiB=%.0f\tlater_s=%.3f\tlater_least_s=%.3f\tlater_minflt=%ld\tlater_peak_MiB=%.0f\t"
                "simplified=%d/%d\tlooked=%ld\tmissing=%ld\tinked=%ld\n",
                painted, view.box.x(), view.box.y(), opened - start, first - opened, first - start, base, firstPeak,
                costliest, cheapest, mostFaults, StatusMiB("VmHWM:"), firstSimplified, laterSimplified, whole_.looked,
                whole_.missing, whole_.inked);
    library.Close(handle);
    return 0;
}

int Wheel(const CadLibrary& library, const std::string& file, int repeats)
{
    const std::uint32_t handle = library.Open(file);
    if (!handle) {
        std::printf("refused\n");
        return 1;
    }
    const QPointF box = library.Box(handle);
    QImage picture = WhitePicture(kPaintSize);
    library.Paint(handle, picture, ProbeView(box, kPaintSize, 1, QPointF(1.0 / 3, 1.0 / 3)).Target());
    for (int notch = 0; notch <= 59; ++notch) {
        const double zoom = std::min(1000.0, std::pow(1.04, 3 * notch));
        const ProbeView view(box, kPaintSize, zoom, QPointF(1.0 / 3, 1.0 / 3));
        double least = 1e9;
        for (int i = 0; i < repeats; ++i) {
            picture.fill(Qt::white);
            const double before = ProcessSeconds();
            library.Paint(handle, picture, view.Target());
            least = std::min(least, ProcessSeconds() - before);
        }
        std::printf("notch=%d\tzoom=%.2f\tpaint_ms=%.1f\tsimplified=%d\n", notch, zoom, least * 1e3,
                    library.LastPaintSimplified());
        std::fflush(stdout);
    }
    library.Close(handle);
    return 0;
}

int Fit(const CadLibrary& library, const std::string& folder, const std::vector<std::string>& files)
{
    const QSize size(900, 700);
    QDir().mkpath(QString::fromStdString(folder));
    for (const std::string& file : files) {
        // "./a/b.dxf" as "a_b.dxf": a name starting with a dot would be a hidden file.
        QString name = QDir::cleanPath(QString::fromStdString(file));
        name.replace('/', '_');
        const std::uint32_t handle = library.Open(file);
        QImage picture = WhitePicture(size);
        if (handle)
            library.Paint(handle, picture, ProbeView(library.Box(handle), size, 1, QPointF(0.5, 0.5)).Target());
        picture.save(QString::fromStdString(folder) + "/" + name + ".png");
        std::printf("%s\t%s\n", file.c_str(), handle ? "painted" : "refused");
        library.Close(handle);
    }
    return 0;
}

int Compare(const std::string& first, const std::string& second)
{
    const QDir a(QString::fromStdString(first)), b(QString::fromStdString(second));
    int views = 0, differing = 0, largest = 0;
    long pastLimit = 0;
    for (const QString& name : a.entryList({"*.png"}, QDir::Files, QDir::Name)) {
        const probe::PictureDifference d = probe::Compare(QImage(a.filePath(name)), QImage(b.filePath(name)));
        ++views;
        differing += d.pixels > 0;
        largest = std::max(largest, d.largest);
        pastLimit += d.pastLimit;
        std::printf("%s\tdiffering=%ld\tlargest=%d\tpast32=%ld\n", name.toStdString().c_str(), d.pixels, d.largest,
                    d.pastLimit);
    }
    std::printf("views=%d\tdiffering_views=%d\tlargest=%d\tpixels_past32=%ld\n", views, differing, largest, pastLimit);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: drawing_probe write|paint|wheel|fit|compare ... (see main.cpp)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "write")
        return Write(args[1]);
    if (args.size() == 3 && args[0] == "compare")
        return Compare(args[1], args[2]);
    if (args.size() < 3)
        return Usage();
    const CadLibrary library(args[1]);
    if (!library.Loaded()) {
        std::fprintf(stderr, "cannot load %s\n", args[1].c_str());
        return 2;
    }
    if (args[0] == "paint" && args.size() >= 5)
        return PaintOnce(library, args[2], std::atof(args[3].c_str()), WholeNamed(args[4]),
                         args.size() > 5 ? std::atoi(args[5].c_str()) : 3, args.size() > 6 ? args[6] : "");
    if (args[0] == "wheel" && args.size() == 4)
        return Wheel(library, args[2], std::atoi(args[3].c_str()));
    if (args[0] == "fit")
        return Fit(library, args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    return Usage();
}
