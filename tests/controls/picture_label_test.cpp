#include "controls/PictureLabel.h"
#include "tests/controls/ControlsTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {

// A picture with colours, an edge and transparency, so that greying and stretching show.
QPixmap Picture(QColor colour)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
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
    }
}

} // namespace
