/*
 * Puts two kinds of picture behind the Picture interface: decoded pixels drawn scaled into the
 * target, and a recorded QPicture played with its coordinates mapped onto the target. A
 * process-wide map, keyed by path string, pairs a picture file with an attached drawing and with
 * the file's stat stamp at attach time. LoadPictureFile hands out that drawing only while a fresh
 * stamp equals the stored one; otherwise it drops the entry and decodes the file.
 */
#include "platform/report/ReportPicture.h"

#include "platform/gui/GuiDialogs.h"
#include "platform/report/ReportEngine.h"

#include <QImageReader>
#include <QPainter>

#include <sys/stat.h>

#include <cmath>
#include <map>
#include <tuple>

namespace report {

namespace {

class DecodedPicture final : public Picture {
public:
    explicit DecodedPicture(QImage image) : image_(std::move(image)) {}
    QSize Size() const override { return image_.size(); }
    void Paint(QPainter& painter, const QRectF& target) const override { painter.drawImage(target, image_); }
    QImage Pixels(double) const override { return image_; }

private:
    QImage image_;
};

class PlayedPicture final : public Picture {
public:
    PlayedPicture(QPicture drawing, QSize size) : drawing_(std::move(drawing)), size_(size) {}
    QSize Size() const override { return size_; }
    void Paint(QPainter& painter, const QRectF& target) const override
    {
        painter.save();
        // IntersectClip narrows any clip the painter already has, so strokes recorded outside the
        // laid-out size stay inside the target.
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        // Maps laid-out pixels onto the target: a 200×100 drawing in a 50×25 target is scaled by
        // 0.25 on both axes.
        painter.scale(target.width() / size_.width(), target.height() / size_.height());
        // Playing a drawing scales it by the device's resolution over that of the drawing (the
        // screen's); the target already holds the whole scale.
        if (const QPaintDevice* device = painter.device(); device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
            painter.scale(static_cast<double>(drawing_.logicalDpiX()) / device->logicalDpiX(),
                          static_cast<double>(drawing_.logicalDpiY()) / device->logicalDpiY());
        painter.drawPicture(0, 0, drawing_);
        painter.restore();
    }

private:
    QPicture drawing_;
    QSize size_;
};

// What identifies the content of a file: a file replaced or rewritten since differs in one of them.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const FileStamp& o) const
    {
        return std::tie(device, inode, size, modified.tv_sec, modified.tv_nsec, changed.tv_sec, changed.tv_nsec) ==
               std::tie(o.device, o.inode, o.size, o.modified.tv_sec, o.modified.tv_nsec, o.changed.tv_sec,
                        o.changed.tv_nsec);
    }
};

// Fills the stamp only when stat succeeds; on failure, such as a missing file, it returns false
// and leaves the stamp as it was.
bool StampOf(const std::string& file, FileStamp& stamp)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    return true;
}

struct Attached {
    FileStamp stamp;
    std::shared_ptr<const Picture> source;
};

std::map<std::string, Attached>& AttachedSources()
{
    // Kept for the whole process; the exact path string is the key, so two spellings of one file
    // are separate entries.
    static std::map<std::string, Attached> attached;
    return attached;
}

} // namespace

QImage Picture::Pixels(double ratio) const
{
    const QSize size = Size();
    // The negated test also turns away a NaN ratio, which fails every comparison.
    if (size.isEmpty() || !(ratio > 0))
        return {};
    // Rounds up, less a tiny margin so that a product floating point leaves a hair above a whole
    // number gains no row or column: 10.5 gives 11, while 320.0000000001 gives 320.
    QImage image(static_cast<int>(std::ceil(size.width() * ratio - 1e-9)),
                 static_cast<int>(std::ceil(size.height() * ratio - 1e-9)), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // RGB32 has no alpha and a new QImage's pixels are uninitialised, so the picture is painted
    // over white.
    image.fill(Qt::white);
    QPainter painter(&image);
    Paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    painter.end();
    return image;
}

std::shared_ptr<const Picture> ImagePicture(QImage image)
{
    if (image.isNull())
        return nullptr;
    return std::make_shared<const DecodedPicture>(std::move(image));
}

std::shared_ptr<const Picture> RecordedPicture(QPicture drawing, QSize size)
{
    if (size.isEmpty())
        return nullptr;
    return std::make_shared<const PlayedPicture>(std::move(drawing), size);
}

std::shared_ptr<const Picture> DecodePicture(const std::string& file)
{
    QImageReader reader(platform::ToQ(file));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        Trace("picture not readable: " + file);
        return nullptr;
    }
    return ImagePicture(std::move(image));
}

void AttachPictureSource(const std::string& file, std::shared_ptr<const Picture> source)
{
    auto& attached = AttachedSources();
    FileStamp stamp;
    // A null source, or a file stat cannot reach, clears any earlier attachment; the stamp is
    // taken now, so attach only after the file is fully written.
    if (!source || !StampOf(file, stamp)) {
        attached.erase(file);
        return;
    }
    attached[file] = Attached{stamp, std::move(source)};
}

std::shared_ptr<const Picture> LoadPictureFile(const std::string& file)
{
    auto& attached = AttachedSources();
    if (const auto it = attached.find(file); it != attached.end()) {
        FileStamp now;
        // A file that has vanished also fails here, is detached, and then decodes to null.
        if (StampOf(file, now) && now == it->second.stamp)
            return it->second.source;
        attached.erase(it); // rewritten by someone else: its pixels are the picture now
    }
    return DecodePicture(file);
}

} // namespace report
