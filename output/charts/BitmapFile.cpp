/*
 * Encodes a picture as the bytes of a BMP file in memory; the buffer is reserved first for the
 * headers plus 32-bit rows padded to four bytes, and a null or unencodable picture gives an empty
 * array.
 */
#include "output/charts/BitmapFile.h"

#include <QBuffer>

namespace output {

QByteArray BitmapBytes(const QImage& picture)
{
    constexpr qsizetype headers = 54 + 256 * 4; // file and info headers, the largest colour table
    const qsizetype rowBytes = (static_cast<qsizetype>(picture.width()) * 4 + 3) & ~qsizetype(3);
    QByteArray bytes;
    bytes.reserve(headers + rowBytes * picture.height());
    QBuffer buffer(&bytes);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "BMP"))
        return {};
    buffer.close();
    return bytes;
}

} // namespace output
