#pragma once
// The bytes of a picture as a BMP file, for the picture makers that write their pictures through
// the platform's file writers.
#include <QByteArray>
#include <QImage>

namespace output {

// Empty when the picture cannot be encoded. The buffer is sized for the whole file first: grown
// row by row as the encoder writes, it would be copied once for every row.
QByteArray BitmapBytes(const QImage& picture);

} // namespace output
