/*
 * Fills a drawing template from the drawing folder with one item's values and writes out the
 * result. FillTemplate writes a working copy beside the template, and RenderToBitmap draws that
 * copy into a grey bitmap together with a recording for print. ExportDxf writes the filled drawing
 * to a path the user picks, or to one made from the project's name. The values come from the
 * item's selection calculation: FillPlaceholders replaces keys between asterisks, and ExpandFields
 * replaces keys in square brackets. A template name must be a plain file name, and TheDwgTool
 * gives one shared tool.
 */
#include "classic/project/DwgTool.h"

#include "cad/CadLibraryBinding.h"
#include "classic/project/FanSelItem.h"
#include "classic/project/FanSelProject.h"
#include "classic/project/SelectCal.h"
#include "output/charts/BitmapFile.h"
#include "output/charts/PictureResolution.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"
#include "platform/cad/DxfTemplate.h"

#include <QImage>
#include <QPainter>

#include <limits>
#include <vector>

namespace classic {

namespace {

// The template's lines joined again with CR LF after each, as a list of lines saves them (a line
// ends at CR, LF or CR LF).
std::string NormaliseLineEnds(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        out.append(text, lineStart, i - lineStart);
        out += "\r\n";
        // A CR followed by an LF is one line end, so the LF is skipped rather than read as an
        // empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    // A last line without an end still gets CR LF, so "a\r\nb\rc" becomes "a\r\nb\r\nc\r\n"; a
    // text that already ends in a line end adds nothing here.
    if (lineStart < text.size()) {
        out.append(text, lineStart, std::string::npos);
        out += "\r\n";
    }
    return out;
}

DrawingValues ValuesOf(FanSelItem& item)
{
    DrawingValues values{std::string()};
    // The values come from the selection calculation that GetSelectCal gives for this item.
    GetSelectCal(&item)->GetDrawingValues(values);
    return values;
}

std::string ReadTemplate(const std::string& path)
{
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        throw platform::Exception("Cannot open file \"" + path + "\".");
    return bytes;
}

void WriteDrawing(const std::string& path, const std::string& bytes, bool working)
{
    std::string error;
    // FillTemplate passes true for its working copy beside the template, and ExportDxf passes
    // false to write its target atomically.
    const bool written = working ? platform::WriteWorkingFile(path, bytes, &error)
                                 : platform::WriteFileAtomically(path, bytes, &error);
    if (!written)
        throw platform::Exception("Cannot create file \"" + path + "\". " + error);
}

bool SaveBitmap(const QImage& picture, const std::string& path, std::string& error)
{
    const QByteArray bytes = output::BitmapBytes(picture);
    // An empty encoding counts as failure, and the error text is set here because no write was
    // tried.
    if (bytes.isEmpty()) {
        error = "the bitmap could not be encoded";
        return false;
    }
    return platform::WriteWorkingFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                      &error);
}

} // namespace

std::string CDwgTool::ExpandFields(const std::string& text, const CMyMap<std::string, std::string>& values)
{
    // A text without '[' holds no keys and comes back unchanged.
    if (text.find('[') == std::string::npos)
        return text;
    std::string out;
    std::string key;
    bool inside = false;
    // With x mapped to "1", "A[x]B" gives "A1B"; an unclosed key is dropped, so "A[x" gives "A".
    for (const char c : text) {
        if (c == '[') {
            inside = true;
        } else if (c == ']') {
            inside = false;
            out += values.Get(key);
            key.clear();
        } else if (inside) {
            key += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string CDwgTool::FillTemplate(FanSelItem& item)
{
    // An empty answer means no drawing, which RenderToBitmap passes on as an empty answer.
    if (item.DrawingName.empty())
        return {};
    const DrawingValues values = ValuesOf(item);
    // The template is always looked up with the .dxf extension, whatever extension DrawingName
    // has.
    const std::string name = platform::ChangeFileExt(item.DrawingName, ".dxf");
    std::string templatePath = DrawingFolder() + name;
    if (IsPlainDrawingName(item.DrawingName))
        templatePath = platform::ResolveCaseInsensitive(templatePath);
    // A name that is not plain shows its unresolved path in the message and is never looked up on
    // disk.
    if (!IsPlainDrawingName(item.DrawingName) || !platform::FileExists(templatePath)) {
        platform::ShowMessage("File Not Exists [" + templatePath + "]");
        return {};
    }
    const std::string output = platform::ChangeFileExt(templatePath, "_mk.dxf");
    // Any older filled copy is deleted before the new one is written beside the template.
    platform::DeleteFile(output);
    WriteDrawing(output, FillPlaceholders(ReadTemplate(templatePath), values), true);
    return output;
}

std::string CDwgTool::RenderToBitmap(FanSelItem& item, int width, int height)
{
    const std::string drawing = FillTemplate(item);
    // No drawing, or a width or height of zero or below, gives an empty answer after the filled
    // DXF is already written.
    if (drawing.empty() || width <= 0 || height <= 0)
        return {};
    const std::string bitmapPath = platform::ChangeFileExt(drawing, ".bmp");
    QImage bitmap = output::NewPicture(width, height);
    // When the picture cannot be made the answer is empty, and the filled drawing stays on disk.
    if (bitmap.isNull())
        return {};
    std::shared_ptr<const report::Picture> recorded;
    {
        CCADImage cad(CCADImage::kClassicOpenAttempts);
        // When the drawing cannot be opened, the blank bitmap is still saved and attached, with no
        // recording.
        if (cad.Open(drawing)) {
            // For print the drawing itself goes with the bitmap: its lines are drawn at the
            // printer's resolution, not taken from the bitmap's pixels.
            recorded = output::RecordForPrint(width, height, [&](QPainter& painter) {
                // FitToWindow takes the height first and the width second.
                cad.FitToWindow(height, width);
                cad.Draw(&painter);
            });
            QPainter painter(&bitmap);
            cad.SetCanvas(&painter);
            cad.FitToWindow(bitmap.height(), bitmap.width());
            cad.Draw();
            // The canvas is cleared so that cad is not left with the painter, which ends with this
            // block.
            cad.SetCanvas(nullptr);
        }
    }
    // Grey levels: the sheet's box is large enough that full colour would take over 2 MB, and the
    // report draws the drawing itself, not these pixels.
    std::string error;
    if (!SaveBitmap(bitmap.convertToFormat(QImage::Format_Grayscale8), bitmapPath, error))
        throw platform::Exception("Cannot create file \"" + bitmapPath + "\". " + error);
    // The recording is null when the drawing could not be opened.
    report::AttachPictureSource(bitmapPath, recorded);
    return bitmapPath;
}

std::string CDwgTool::ExportDxf(FanSelItem& item, bool askUser, int number)
{
    // The export takes DrawingName as it stands, without the .dxf extension FillTemplate adds.
    if (item.DrawingName.empty() || !IsPlainDrawingName(item.DrawingName))
        return {};
    const std::string templatePath = platform::ResolveCaseInsensitive(DrawingFolder() + item.DrawingName);
    if (!platform::FileExists(templatePath))
        return {};
    const DrawingValues values = ValuesOf(item);
    std::string target;
    if (askUser) {
        platform::FileDialogRequest request;
        request.filter = "CAD File(*.dxf)|*.dxf";
        request.title = "Save As";
        const auto chosen = platform::SaveFileDialog(request);
        // A cancelled dialog or an empty path writes nothing.
        if (!chosen || chosen->path.empty())
            return {};
        target = platform::ChangeFileExt(chosen->path, ".dxf");
    } else {
        // Without asking, a project named "P" with number 3 writes "P_3.dxf".
        target = TheProject().Name + "_" + platform::IntToStr(number) + ".dxf";
    }
    // Written atomically, unlike the working copy that FillTemplate writes.
    WriteDrawing(target, FillPlaceholders(ReadTemplate(templatePath), values), false);
    return target;
}

std::string DrawingFolder() { return platform::ProgramFile("lib\\dwg\\"); }

bool IsPlainDrawingName(const std::string& name)
{
    // "." and ".." name folders, not files.
    if (name.empty() || name == "." || name == "..")
        return false;
    // The length 3 keeps the NUL as a character to refuse; without it the string would end before
    // the NUL.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string FillPlaceholders(const std::string& templateBytes, const CMyMap<std::string, std::string>& values)
{
    // Line ends are made CR LF first, so the search for a key's end stops at either CR or LF.
    const std::string text = NormaliseLineEnds(templateBytes);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('*', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            break;
        }
        out.append(text, pos, open - pos);
        // A key stands on one line; the closing asterisk of a key that is not filled may open the next.
        const std::size_t close = text.find_first_of("*\r\n", open + 1);
        // "**" holds an empty key, which is never looked up and is copied as it stands.
        const bool closed = close != std::string::npos && text[close] == '*' && close > open + 1;
        // The key's bytes are code page 936 and are turned into UTF-8 before the look-up.
        const std::string key = closed ? platform::Cp936ToUtf8(text.substr(open + 1, close - open - 1)) : std::string();
        if (closed && values.Exists(key)) {
            // One line, so that a value can never end the text's group and start groups of its
            // own; as long as it is, as the template's own texts.
            out += cadimage::DxfTextValue(values.Get(key), std::numeric_limits<std::size_t>::max());
            pos = close + 1;
        } else {
            // Only the opening asterisk is copied, so with B unknown and C known, "*B*C*" gives
            // "*B" followed by C's value.
            out += '*';
            pos = open + 1;
        }
    }
    return out;
}

CDwgTool& TheDwgTool()
{
    // One tool for the whole program, made at the first call.
    static CDwgTool tool;
    return tool;
}

} // namespace classic
