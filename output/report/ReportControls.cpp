/*
 * Builds the report windows' buttons in two looks and their page edit, and runs modal dialogs
 * through a runner that can be replaced. MakeReportButton wraps the caller's callback in the
 * chosen button class. ClickReportButton and ReportButtonCaption use qobject_cast to find which of
 * the two classes they were given. RunModal uses the installed runner when there is one and falls
 * back to exec().
 */
#include "output/report/ReportControls.h"

#include "controls/BMPButton.h"
#include "controls/ControlEdit.h"
#include "controls/ImageButton.h"
#include "platform/gui/Fonts.h"

namespace output {

namespace {
// A function-local static, created on first use and shared by SetModalRunner and RunModal.
ModalRunner& Runner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

QWidget* MakeReportButton(ButtonLook look, QWidget* parent, const char* name, const std::string& caption,
                          std::function<void()> onClick)
{
    QFont font = platform::DesignFont("宋体", 9);
    font.setPixelSize(13);
    if (look == ButtonLook::Image) {
        auto* button = new TImageButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->SetPictures("normal_btn3.bmp", "focus_btn3.bmp", "down_btn3.bmp");
        button->SetBorderWidth(10);
        button->SetFont(font);
        button->SetFontColor(Qt::white);
        button->SetText(caption);
        // size() counts bytes, not characters, so a two-character caption such as "确定" is already
        // wide enough to get 60 pixels; only captions of three bytes or fewer get 40.
        button->setFixedSize(caption.size() > 3 ? 60 : 40, 24);
        // An empty callback makes a click do nothing.
        button->OnClick = [onClick = std::move(onClick)](TImageButton*) {
            if (onClick)
                onClick();
        };
        return button;
    }
    auto* button = new TBMPButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->SetFont(font);
    button->SetText(caption);
    button->setFixedSize(caption.size() > 3 ? 60 : 40, 24);
    button->OnClick = [onClick = std::move(onClick)](TBMPButton*) {
        if (onClick)
            onClick();
    };
    return button;
}

void ClickReportButton(QWidget* button)
{
    // Widgets of any other type are ignored.
    if (auto* image = qobject_cast<TImageButton*>(button))
        image->ClickEvent();
    else if (auto* bitmap = qobject_cast<TBMPButton*>(button))
        bitmap->ClickEvent();
}

std::string ReportButtonCaption(QWidget* button)
{
    if (auto* image = qobject_cast<TImageButton*>(button))
        return image->Caption();
    if (auto* bitmap = qobject_cast<TBMPButton*>(button))
        return bitmap->Caption();
    // Widgets that are neither button class give an empty caption.
    return "";
}

QLineEdit* MakePageEdit(QWidget* parent, const char* name, bool classic)
{
    QLineEdit* edit = nullptr;
    if (classic) {
        edit = new classic::TControlEdit(parent);
    } else {
        edit = new TMVQEdit(parent);
    }
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(37, 20);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

ModalRunner SetModalRunner(ModalRunner runner)
{
    // The old runner is moved out before the new one is installed and is returned, so the caller
    // can restore it later.
    ModalRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

int RunModal(QDialog& dialog)
{
    // An empty runner (the initial state, or after installing null) falls back to the dialog's own
    // exec().
    if (Runner())
        return Runner()(dialog);
    return dialog.exec();
}

} // namespace output
