/*
 * Builds a fixed-size about dialog by hand: an image label scaled into a 64-pixel square, two
 * caption labels and a return button that closes the dialog. Then it hands the finished form to
 * the language helper and centres the dialog on its screen.
 */
#include "classic/app/AboutBox.h"

#include "platform/gui/Fonts.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace classic {

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("AboutBox");
    setWindowTitle(QStringLiteral("关于"));
    setFixedSize(328, 130);
    setFont(platform::DesignFont("宋体", 9));

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(16, 16, 64, 64);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/norvo/about.png")));

    Label1 = new QLabel(QStringLiteral("岚朔风机有限公司选型软件"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(96, 24, 224, 20);
    Label2 = new QLabel(QStringLiteral("V4.0"), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(96, 52, 224, 20);

    suiButton1 = new QPushButton(QStringLiteral("返回"), this);
    suiButton1->setObjectName("suiButton1");
    suiButton1->setGeometry(236, 94, 75, 25);
    connect(suiButton1, &QPushButton::clicked, this, &TAboutBox::suiButton1Click);

    // Runs after every child widget exists, so the helper is given the complete form.
    lgForm_.SetForm(this);
    // Centring uses rect(), which already holds the 328 by 130 fixed size. A dialog with no screen
    // keeps its default position.
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

void TAboutBox::suiButton1Click() { close(); }

} // namespace classic
