/*
 * Builds and caches the pictures, stretched copies and outline polygons that the skinned controls
 * paint with. GetBitmap decodes a file from the folder into pictures_ once. GetStretchedBitmap
 * cuts that picture by nine-slice or three-slice into a white-filled RGB32 copy, kept in
 * stretched_ under a name, width, height and right-slice key. GetOutline traces that copy's
 * non-white pixels into a polygon kept in outlines_, and GetOutlineRegion turns the polygon into a
 * region. SetFolder and Clear empty all three maps together, so the next call reads and stretches
 * again.
 */
#include "controls/MyImage.h"

#include "platform/base/Exception.h"
#include "platform/base/Numbers.h"
#include "platform/base/Paths.h"

#include <QPainter>
#include <QPolygon>

namespace {

// One rectangle copy, rectangles given as left, top, right, bottom (right and bottom exclusive).
// An empty or inverted rectangle on either side copies nothing: the original platform mirrored
// such copies, which turned small targets into garbage.
void CopyRect(QPainter& painter, const QImage& source, int sl, int st, int sr, int sb, int tl, int tt, int tr, int tb)
{
    if (sr <= sl || sb <= st || tr <= tl || tb <= tt)
        return;
    // drawImage scales the source rectangle onto the target one; a 1-pixel-wide source strip
    // copied onto 100 target columns is repeated 100 times.
    painter.drawImage(QRect(tl, tt, tr - tl, tb - tt), source, QRect(sl, st, sr - sl, sb - st));
}

QImage FreshBitmap(int width, int height)
{
    // A zero or negative size gives a null picture, and the stretch functions return right after
    // seeing it.
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    // Any part that a skipped slice leaves unpainted stays white, and TraceOutline counts white as
    // outside the shape.
    image.fill(Qt::white);
    return image;
}

// The alpha byte is ignored: only red, green and blue must all be 255.
bool IsWhite(QRgb pixel) { return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu; }

} // namespace

void StretchNineSlice(const QImage& source, QImage& target, int slice, int height, int width)
{
    // The parameter order is slice, height, width, unlike the W x H of the result. Example: a 10 x
    // 10 source with B 3 stretched to 50 x 20 keeps 3 x 3 corners, copies source columns 3 to 6 of
    // the top edge onto target columns 3 to 46, and copies the source centre, 3 to 6 both ways,
    // onto target columns 3 to 46 and rows 3 to 16.
    const int B = slice, H = height, W = width;
    target = FreshBitmap(W, H);
    if (target.isNull() || source.isNull())
        return;
    const int sw = source.width(), sh = source.height();
    QPainter p(&target);
    CopyRect(p, source, 0, 0, B, B, 0, 0, B, B);
    CopyRect(p, source, 0, B, B, sh - B, 0, B, B, H - B);
    CopyRect(p, source, sw - B, B, sw, sh - B, W - B, B, W, H - B);
    CopyRect(p, source, B, 0, sw - B, B, B, 0, W - B, B);
    CopyRect(p, source, B, sh - B, sw - B, sh, B, H - B, W - B, H);
    CopyRect(p, source, sw - B, 0, sw, B, W - B, 0, W, B);
    CopyRect(p, source, 0, sh - B, B, sh, 0, H - B, B, H);
    CopyRect(p, source, sw - B, sh - B, sw, sh, W - B, H - B, W, H);
    CopyRect(p, source, B, B, sw - B, sh - B, B, B, W - B, H - B);
}

void StretchThreeSlice(const QImage& source, QImage& target, int left, int width, int right)
{
    const int L = left, R = right, W = width;
    const int sw = source.width(), sh = source.height();
    // The target takes the source's height, so a null source gives sh 0 and a null target.
    target = FreshBitmap(W, sh);
    if (target.isNull() || source.isNull())
        return;
    QPainter p(&target);
    // A left or right part of 0 skips that column copy. Example: a source 20 wide with L 5, R 5
    // and W 60 keeps 5 columns at each side and stretches source columns 5 to 14 over target
    // columns 5 to 54.
    if (L > 0)
        CopyRect(p, source, 0, 0, L, sh, 0, 0, L, sh);
    if (R > 0)
        CopyRect(p, source, sw - R, 0, sw, sh, W - R, 0, W, sh);
    CopyRect(p, source, L, 0, sw - R, sh, L, 0, W - R, sh);
}

// The first pass goes top to bottom and takes each row's leftmost drawn pixel, adding one point a
// row above the first and one a row below the last. The second pass goes bottom to top and takes
// each row's rightmost drawn pixel plus one. The points therefore run down the left side and back
// up the right. Rows without a drawn pixel add no point. Example: a single black pixel at (2,3)
// gives (2,2),(2,3),(2,4),(3,4),(3,3),(3,2).
void TraceOutline(const QImage& picture, CMyPoints& outline)
{
    outline.points.clear();
    if (picture.isNull())
        return;
    // The picture is converted so that each scan line can be read as QRgb values.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    auto& pts = outline.points;

    bool first = true;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (IsWhite(row[x]))
                continue;
            if (first) {
                pts.emplace_back(x, y - 1);
                first = false;
            }
            pts.emplace_back(x, y);
            break;
        }
    }
    if (pts.empty())
        return;   // nothing drawn: no outline at all
    pts.emplace_back(pts.back().x(), pts.back().y() + 1);

    first = true;
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = w - 1; x >= 0; --x) {
            if (IsWhite(row[x]))
                continue;
            if (first) {
                pts.emplace_back(x + 1, y + 1);
                first = false;
            }
            pts.emplace_back(x + 1, y);
            break;
        }
    }
    // The second pass always finds a drawn pixel, because the first one did, so back() is one of
    // its points.
    pts.emplace_back(pts.back().x(), pts.back().y() - 1);
}

void DrawFrameStrips(QPainter& p, const QImage& frame, int w, int h, int c)
{
    // The strips overlap at the corners, where the same frame pixels are drawn twice.
    p.drawImage(QRect(0, 0, w, c), frame, QRect(0, 0, w, c));
    p.drawImage(QRect(0, 0, c, h), frame, QRect(0, 0, c, h));
    p.drawImage(QRect(w - c, 0, c, h), frame, QRect(w - c, 0, c, h));
    p.drawImage(QRect(0, h - c, w, c), frame, QRect(0, h - c, w, c));
}

CMyImage& CMyImage::Instance()
{
    // A function-local static, built on the first call and shared by the whole process.
    static CMyImage cache;
    return cache;
}

// Until the entry point names the program's folder the cache looks in the original's build-time
// folder, which holds nothing here: every picture is empty.
CMyImage::CMyImage() : folder_("e:/img/") {}

void CMyImage::SetFolder(std::string folder)
{
    folder_ = std::move(folder);
    Clear();
}

void CMyImage::Clear()
{
    pictures_.clear();
    stretched_.clear();
    outlines_.clear();
    loads_ = 0;
}

QImage CMyImage::GetBitmap(const std::string& name)
{
    if (auto it = pictures_.find(name); it != pictures_.end())
        return it->second;
    QImage& slot = pictures_[name];   // cached empty from here on, whatever the load gives
    if (name.empty())
        return slot;
    const std::string path = platform::ResolveCaseInsensitive(folder_ + name);
    if (!platform::FileExists(path))
        return slot;
    // The count goes up before decoding, so a file that then fails to decode still counts as one
    // load.
    ++loads_;
    QImage loaded;
    // When this throws, the slot keeps the empty picture inserted above, so later calls return it
    // from the cache.
    if (!loaded.load(QString::fromStdString(path)))
        throw platform::Exception("Bitmap image is not valid");
    slot = loaded.convertToFormat(QImage::Format_RGB32);
    return slot;
}

std::string CMyImage::Key(const std::string& name, int width, int height, int rightSlice)
{
    // Example: "a.bmp;100;20;-1" for a nine-slice copy of 100 x 20, whatever slice was asked for.
    return platform::Sprintf("%s;%d;%d;%d", name.c_str(), width, height, rightSlice);
}

QImage CMyImage::GetStretchedBitmap(const std::string& name, int width, int slice, int height, int rightSlice)
{
    const std::string key = Key(name, width, height, rightSlice);
    if (auto it = stretched_.find(key); it != stretched_.end())
        return it->second;
    const QImage source = GetBitmap(name);
    QImage copy;
    if (height != -1)
        StretchNineSlice(source, copy, slice, height, width);
    else if (rightSlice == -1)
        StretchThreeSlice(source, copy, slice, width, slice);
    else
        StretchThreeSlice(source, copy, slice, width, rightSlice);
    // The copy is cached even when it is null, so a missing picture is not stretched again at
    // every paint.
    return stretched_[key] = copy;
}

const CMyPoints& CMyImage::GetOutline(const std::string& name, int width, int slice, int height, int rightSlice)
{
    const std::string key = Key(name, width, height, rightSlice);
    if (auto it = outlines_.find(key); it != outlines_.end())
        return it->second;
    const QImage copy = GetStretchedBitmap(name, width, slice, height, rightSlice);
    // The reserve covers both passes: each adds at most one point per row, plus two extra points
    // per pass.
    CMyPoints outline(2 * copy.height() + 8);
    TraceOutline(copy, outline);
    // Returns a reference to the map's node; it stays valid when later outlines are added, but
    // Clear or SetFolder ends it.
    return outlines_.emplace(key, std::move(outline)).first->second;
}

QRegion CMyImage::GetOutlineRegion(const std::string& name, int width, int slice, int height, int rightSlice)
{
    const CMyPoints& outline = GetOutline(name, width, slice, height, rightSlice);
    if (outline.points.empty())
        return QRegion();
    return QRegion(QPolygon(QList<QPoint>(outline.points.begin(), outline.points.end())), Qt::WindingFill);
}
