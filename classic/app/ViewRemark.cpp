/*
 * Builds the modal help window and opens one HTML description page in it. RemarkPagePath turns a
 * page name into a file of the current language under the program folder and rejects names that
 * could leave that folder. ShowRemarkPage checks that the file exists, then creates a TViewRemark,
 * shows the page on its first stack page and blocks in exec until the window closes.
 */
#include "classic/app/ViewRemark.h"

#include "common/lang/MultiLanguage.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Paths.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"

#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace classic {

namespace {

// Translation group of the missing-page message and its caption.
constexpr const char* HelpGroup = "TViewRemark";

// True unless the name holds a slash or a backslash or is a single or double dot, so the name
// cannot reach a file outside lib/RemarkHTML.
bool IsPlainFileName(const std::string& name)
{
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." &&
           name != "..";
}

} // namespace

TViewRemark::TViewRemark(QWidget* owner) : QDialog(owner)
{
    setObjectName("ViewRemark");
    setWindowTitle(QStringLiteral("帮助"));
    resize(696, 460);
    setFont(platform::DesignFont("宋体", 9));

    // Page 0 holds the HTML browser and page 1 a scaled picture label; ShowRemarkPage selects page
    // 0.
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName("Notebook1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Notebook1);

    auto* page = new QWidget;
    page->setObjectName("Default");
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    CppWebBrowser1 = new QTextBrowser(page);
    CppWebBrowser1->setObjectName("CppWebBrowser1");
    // Clicked links are not handed to the system's web browser.
    CppWebBrowser1->setOpenExternalLinks(false);
    pageLayout->addWidget(CppWebBrowser1);
    Notebook1->addWidget(page);

    auto* picturePage = new QWidget;
    picturePage->setObjectName("pic");
    auto* pictureLayout = new QVBoxLayout(picturePage);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(picturePage);
    Image1->setObjectName("Image1");
    Image1->setScaledContents(true);
    pictureLayout->addWidget(Image1);
    Notebook1->addWidget(picturePage);

    lgForm_.SetForm(this);
    // Centres the window on its screen, using the size set by resize above.
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

std::string RemarkPagePath(const std::string& name)
{
    if (!IsPlainFileName(name))
        return {};
    const std::string& code = CMultiLanguage::GetInstance().CurrentLanguage();
    // For example, name "fan" with language code "en" gives lib/RemarkHTML/fan_en.html under the
    // program folder.
    return platform::ProgramFile("lib/RemarkHTML/" + name + "_" + code + ".html");
}

void ShowRemarkPage(const std::string& name, const std::string& title)
{
    const std::string path = RemarkPagePath(name);
    // A rejected name and an absent file get the same warning, and no window is created.
    if (path.empty() || !platform::FileExists(path)) {
        CMultiLgGroup* group = CMultiLanguage::GetInstance().GetGroup(HelpGroup);
        const std::string text = group->Translate("No File", "无此说明信息文档");
        const std::string caption = CMultiLanguage::GetInstance().GetGroup(HelpGroup)->Translate("Error", "错误");
        platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The window has no owner and is destroyed when this function returns, after the modal loop
    // ends.
    auto window = std::make_unique<TViewRemark>();
    window->setWindowTitle(platform::ToQ(title));
    window->Notebook1->setCurrentIndex(0);
    window->CppWebBrowser1->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    window->exec();
}

} // namespace classic
