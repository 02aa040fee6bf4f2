#pragma once
// Helpers of the report tests: temporary folders, reading files back and the outside readers
// (pdftotext, pdfinfo, unzip) run with argument lists.
#include "tests/support/WaitFor.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reporttest {

inline std::string SourceFile(const std::string& relative)
{
    return std::string(NORVO_SOURCE_DIR) + "/" + relative;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Standard output of a program, or "<failed>" when it could not run or failed. It runs to its end,
// however long a busy machine makes it take (an office conversion can take minutes there): what
// the test reads is what the program left when it ended. One that has not ended in ten minutes
// never will; the failure says which.
inline std::string Run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (const auto ended = testsupport::Ends(p, program.toStdString(), std::chrono::minutes(10)); !ended) {
        ADD_FAILURE() << ended.message();
        return "<failed>";
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return "<failed>";
    return p.readAllStandardOutput().toStdString();
}

inline std::string PdfText(const std::string& pdf)
{
    return Run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
}

inline int PdfPages(const std::string& pdf)
{
    std::string info = Run("pdfinfo", {QString::fromStdString(pdf)});
    auto p = info.find("Pages:");
    return p == std::string::npos ? -1 : std::stoi(info.substr(p + 6));
}

// "Page size:" of page `page` (1-based) in points, "w x h".
inline std::string PdfPageSize(const std::string& pdf, int page)
{
    std::string info = Run("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), QString::fromStdString(pdf)});
    auto p = info.find("size:");
    if (p == std::string::npos)
        return "";
    auto e = info.find(" pts", p);
    std::string s = info.substr(p + 5, e - p - 5);
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

inline std::string Unzip(const std::string& zip, const std::string& member)
{
    return Run("unzip", {"-p", QString::fromStdString(zip), QString::fromStdString(member)});
}

inline int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

// A picture embedded in a PDF, as "pdfimages -list" reports it: its page, its pixels and the dots
// per inch at which the page places it.
struct PdfImage {
    int page = 0;
    int width = 0, height = 0;
    double xPpi = 0, yPpi = 0;
    // The size the page gives it, in millimetres.
    double PlacedWidth() const { return xPpi > 0 ? width / xPpi * 25.4 : 0; }
    double PlacedHeight() const { return yPpi > 0 ? height / yPpi * 25.4 : 0; }
};

inline std::vector<PdfImage> PdfImages(const std::string& pdf)
{
    std::istringstream lines(Run("pdfimages", {"-list", QString::fromStdString(pdf)}));
    std::vector<PdfImage> images;
    std::string line;
    bool table = false;
    while (std::getline(lines, line)) {
        if (!table) {
            table = line.rfind("----", 0) == 0;
            continue;
        }
        // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
        std::istringstream fields(line);
        PdfImage image;
        std::string num, type, colour, comp, bpc, enc, interp, object, id;
        if (fields >> image.page >> num >> type >> image.width >> image.height >> colour >> comp >> bpc >> enc >>
            interp >> object >> id >> image.xPpi >> image.yPpi && type == "image")
            images.push_back(image);
    }
    return images;
}

// Page `page` (1-based) of a PDF as a printer at `dpi` would put it on paper (pdftoppm); null
// when it could not be rendered.
inline QImage PdfPageImage(const std::string& pdf, int page, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath("page");
    Run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page), "-png",
                     "-singlefile", QString::fromStdString(pdf), stem});
    return QImage(stem + ".png");
}

// A small picture of one colour, written as PNG.
inline void WritePicture(const std::string& path, QColor colour, int w = 40, int h = 20)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(path), "PNG");
}

// A Python that has the workbook library openpyxl, as scripts that read our workbooks use it, or
// empty where none is installed.
inline QString PythonWithOpenpyxl()
{
    for (const QString& candidate : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")})
        if (Run(candidate, {"-c", "import openpyxl"}) != "<failed>")
            return candidate;
    return {};
}

} // namespace reporttest
