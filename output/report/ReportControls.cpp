#include "output/report/ReportControls.h"

#include "platform/gui/GuiDialogs.h"

#include <QAbstractButton>
#include <QPushButton>

namespace output {

namespace {
ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

QWidget* MakeReportButton(ButtonLook look, QWidget* parent, const char* name, const std::string& caption,
                          std::function<void()> onClick)
{
    auto* button = new QPushButton(platform::ToQ(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    if (look == ButtonLook::Image) {
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: white; background: #3a6ea5; border: 1px solid #2b5582; border-radius: 3px;"
            " padding: 3px 10px; min-height: 22px; }"
            "QPushButton:hover { background: #4a82bd; } QPushButton:pressed { background: #2b5582; }"));
    } else {
        button->setStyleSheet(QStringLiteral(
            "QPushButton { color: black; background: #e8e8e8; border: 1px solid #8c8c8c; padding: 3px 10px;"
            " min-height: 20px; } QPushButton:pressed { background: #d0d0d0; }"));
    }
    QObject::connect(button, &QPushButton::clicked, button, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    return button;
}

void ClickReportButton(QWidget* button)
{
    if (auto* b = qobject_cast<QAbstractButton*>(button))
        b->click();
}

QLineEdit* MakePageEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(37, 20);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

int RunModal(QDialog& dialog)
{
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

} // namespace output
