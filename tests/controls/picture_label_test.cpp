#include "controls/PictureLabel.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// A picture with colours, an edge and transparency (or none), so that greying and stretching show.
QPixmap Picture(QColor colour)
{
    const bool opaque = colour.alpha() == 255 && colour != Qt::blue;
    QImage image(40, 30, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(opaque ? Qt::white : Qt::transparent);
    // Every grey level, for the table the greying looks up.
    for (int x = 0; x < 40; ++x)
        for (int y = 20; y < 30; ++y)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 25 + x) % 256, (x * 13 + y * 3) % 256));
    QPainter painter(&image);
    painter.fillRect(0, 0, 25, 30, colour);
    painter.fillRect(10, 5, 30, 10, QColor(20, 200, 90, 128));
    painter.drawLine(0, 29, 39, 0);
    return QPixmap::fromImage(image);
}

QImage Shown(QWidget& label)
{
    return label.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The picture label draws what a plain label stretching the same picture draws, enabled and
// disabled, through changes of size and picture between paints while disabled.
TEST(PictureLabel, DrawsWhatAPlainLabelDraws)
{
    QWidget window;
    QLabel plain(&window);
    plain.setScaledContents(true);
    TPictureLabel label(&window);
    const struct {
        const char* what;
        QSize size;
        QColor colour;
        bool enabled;
    } steps[] = {
        {"enabled", {120, 70}, Qt::blue, true},
        {"disabled", {120, 70}, Qt::blue, false},
        {"disabled, painted again", {120, 70}, Qt::blue, false},
        {"disabled, resized", {200, 45}, Qt::blue, false},
        {"disabled, another picture", {200, 45}, Qt::red, false},
        {"disabled, an opaque picture", {200, 45}, Qt::darkGreen, false},
        {"enabled again", {200, 45}, Qt::red, true},
    };
    QColor shownColour;
    for (const auto& step : steps) {
        for (QLabel* l : {&plain, static_cast<QLabel*>(&label)}) {
            l->resize(step.size);
            if (step.colour != shownColour)
                l->setPixmap(Picture(step.colour));
        }
        shownColour = step.colour;
        window.setEnabled(step.enabled);
        EXPECT_EQ(Shown(label), Shown(plain)) << step.what;
        // Greyed against the white of the classic main window and against a dark, a light and a
        // strongly coloured window, which the greying shifts each its own way.
        for (QColor windowColour : {QColor(Qt::white), QColor(60, 60, 60), QColor(240, 10, 10), QColor(150, 150, 170)}) {
            QPalette palette = window.palette();
            palette.setColor(QPalette::Window, windowColour);
            window.setPalette(palette);
            EXPECT_EQ(Shown(label), Shown(plain)) << step.what << ", window " << windowColour.name().toStdString();
        }
        window.setPalette(QPalette());
    }
}

} // namespace
