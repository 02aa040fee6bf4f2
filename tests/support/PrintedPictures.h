#pragma once
// The picture boxes of an exported PDF as a printer puts them on paper: each page rendered at print
// resolution, the ink inside every picture box compared with the ink of its picture at the
// screen's pixels, placed in the box as the page renderer places it.
#include "platform/report/ReportDocument.h"
#include "tests/platform/report/ReportTestUtil.h"
#include "tests/support/PictureCompare.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

// Where the page renderer draws an item's picture (mm on the page): fitted into the box with its
// proportions, centred.
inline QRectF PictureTargetMm(const report::PageItem& item)
{
    const QSizeF size = QSizeF(item.picture->Size()).scaled(item.rect.size(), Qt::KeepAspectRatio);
    return {item.rect.left() + (item.rect.width() - size.width()) / 2,
            item.rect.top() + (item.rect.height() - size.height()) / 2, size.width(), size.height()};
}

// The ink of an item's picture drawn at the screen's pixels, placed on the page (mm).
inline QRectF ScreenInkMm(const report::PageItem& item)
{
    const QRect ink = InkBox(item.picture->Pixels(1));
    const QRectF target = PictureTargetMm(item);
    const double sx = target.width() / item.picture->Size().width();
    const double sy = target.height() / item.picture->Size().height();
    return {target.left() + ink.left() * sx, target.top() + ink.top() * sy, ink.width() * sx, ink.height() * sy};
}

// The ink of a page rendered at `dpi` within `area` (mm), in mm; empty when there is none.
inline QRectF PageInkMm(const QImage& page, double dpi, const QRectF& area)
{
    const double px = dpi / 25.4;
    const QRect pixels = QRectF(area.left() * px, area.top() * px, area.width() * px, area.height() * px).toRect();
    const QRect ink = InkBox(page.copy(pixels));
    if (ink.isEmpty())
        return {};
    return {(pixels.left() + ink.left()) / px, (pixels.top() + ink.top()) / px, ink.width() / px, ink.height() / px};
}

// Every picture box of `doc`, exported as `pdf`: the PDF draws it (it holds no picture of pixels)
// at print resolution, and its ink lies where the screen's picture has its ink, within 0.5 mm.
inline void ExpectPicturesDrawnInPlace(const report::Document& doc, const std::string& pdf, int expectedBoxes)
{
    constexpr int dpi = 300;
    EXPECT_TRUE(reporttest::PdfImages(pdf).empty()) << "pictures embedded as pixels";
    int boxes = 0;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        QImage page;
        for (const report::PageItem& item : doc.pages[p].items) {
            if (item.kind != report::BoxKind::Picture || !item.picture)
                continue;
            SCOPED_TRACE("page " + std::to_string(p + 1) + ", box at " + std::to_string(item.rect.left()) + " mm");
            ++boxes;
            if (page.isNull())
                page = reporttest::PdfPageImage(pdf, static_cast<int>(p) + 1, dpi);
            ASSERT_FALSE(page.isNull());
            // A frame drawn on the box's edge is not the picture's.
            const QRectF inside = PictureTargetMm(item).adjusted(0.4, 0.4, -0.4, -0.4);
            const QRectF screen = ScreenInkMm(item), printed = PageInkMm(page, dpi, inside);
            ASSERT_FALSE(screen.isEmpty());
            ASSERT_FALSE(printed.isEmpty());
            EXPECT_NEAR(printed.left(), screen.left(), 0.5);
            EXPECT_NEAR(printed.top(), screen.top(), 0.5);
            EXPECT_NEAR(printed.right(), screen.right(), 0.5);
            EXPECT_NEAR(printed.bottom(), screen.bottom(), 0.5);
        }
    }
    EXPECT_EQ(boxes, expectedBoxes);
}

// The size of the largest file below `folder` written at `since` or later, `except` left out.
inline std::uintmax_t LargestFileWritten(const std::string& folder, std::filesystem::file_time_type since,
                                         const std::string& except = {})
{
    std::uintmax_t largest = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path() != except && entry.last_write_time() >= since)
            largest = std::max(largest, entry.file_size());
    return largest;
}

} // namespace testsupport
