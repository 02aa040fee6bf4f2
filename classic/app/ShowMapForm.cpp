/*
 * Shows series pictures in a panel: one checkable button for each ticked series of a series check
 * list, a picture area above the buttons, and a details button. ShowSeries rebuilds buttons_ and
 * paths_ side by side, so index k is both a button and its picture path. It then shows the first
 * picture. ShowSeriesPicture loads a picture and checks only its own button. suiButton3Click opens
 * the remark page of the series whose picture is current. FillOwner resizes the panel with its
 * owner.
 */
#include "classic/app/ShowMapForm.h"

#include "classic/app/NorvoMainForm.h"
#include "classic/app/ViewRemark.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/gui/GuiDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace classic {

namespace {

// The text group used for LgText translations of this panel.
constexpr const char* Group = "TShowMapForm *";
constexpr const char* PictureFolder = "lib/SeriesPic/";

// Returns the widget it was given, so it can be named right where it is created.
template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A series name is used only as a plain file name.
bool PlainName(const std::string& name)
{
    // Rejecting separators, "." and ".." keeps the built path inside the picture folder.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Keeps the panel filling its owner.
class FillOwner : public QObject {
public:
    // Parented to the panel, so it is deleted with it. It watches the owner's resize events and
    // matches the panel's geometry to the owner's rect.
    FillOwner(QWidget& panel, QWidget& owner) : QObject(&panel), panel_(panel)
    {
        owner.installEventFilter(this);
        panel.setGeometry(owner.rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            panel_.setGeometry(static_cast<QWidget*>(watched)->rect());
        // The event is passed on, so the owner still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& panel_;
};

} // namespace

TShowMapForm::TShowMapForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("ShowMapForm"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xEA, 0xEB, 0xEE));
    setPalette(colours);

    auto* formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox2 = Named(new QGroupBox(QString::fromUtf8("图示"), this), "GroupBox2");
    formLayout->addWidget(GroupBox2);

    auto* groupLayout = new QVBoxLayout(GroupBox2);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->setSpacing(0);
    Image1 = Named(new QLabel(GroupBox2), "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(1, 1);
    groupLayout->addWidget(Image1, 1);

    Panel1 = Named(new QWidget(GroupBox2), "Panel1");
    Panel1->setFixedHeight(PanelHeight);
    groupLayout->addWidget(Panel1);
    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    sb1 = Named(new QScrollArea(Panel1), "sb1");
    sb1->setFrameShape(QFrame::NoFrame);
    sb1->setFixedSize(ScrollBoxWidth, PanelHeight);
    // The scroll box's content widget starts at the box's size, and AddSeriesButton enlarges it as
    // buttons are added.
    sb1->setWidget(new QWidget);
    sb1->widget()->resize(ScrollBoxWidth, PanelHeight);
    panelLayout->addWidget(sb1);
    panelLayout->addStretch(1);
    suiButton3 = Named(new QPushButton(QString::fromUtf8("详细信息"), Panel1), "suiButton3");
    panelLayout->addWidget(suiButton3);
    connect(suiButton3, &QPushButton::clicked, this, [this] { suiButton3Click(); });

    if (owner)
        new FillOwner(*this, *owner);
    lgForm_.SetForm(this);
}

TShowMapForm::~TShowMapForm() { ClearButtons(); }

// Clears buttons_ and paths_ together, keeping their indices in step.
void TShowMapForm::ClearButtons()
{
    for (QToolButton* button : buttons_)
        delete button;
    buttons_.clear();
    paths_.clear();
}

void TShowMapForm::LoadPicture(const std::string& path)
{
    // A picture that cannot be read leaves the place empty.
    QImageReader reader(QString::fromStdString(path));
    // An unreadable file leaves an empty pixmap and an empty shownPicture_.
    const QImage picture = reader.read();
    Image1->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    shownPicture_ = picture.isNull() ? std::string() : path;
}

void TShowMapForm::ShowSeries(QListWidget* seriesList, int voltageIndex)
{
    ClearButtons();
    // Without a list, or with an empty one, only the default picture is shown and no buttons are
    // made.
    if (!seriesList || seriesList->count() == 0) {
        LoadPicture(platform::ProgramFile(std::string(PictureFolder) + "default.bmp"));
        return;
    }
    // Index -1 means no voltage, 0 means 380 and any other index means 220. For example, index 1
    // looks first for "X_220.bmp".
    const int voltage = voltageIndex == -1 ? -1 : voltageIndex == 0 ? 380 : 220;
    const int entries = seriesList->count();
    current_ = -1;
    // The count includes entry 0, "all". Six entries, "all" plus five series, give two half-height
    // rows starting at 0,0; five or fewer give one row inset by Margin.
    if (entries > 5) {
        buttonHeight_ = sb1->height() / 2;
        x_ = y_ = 0;
    } else {
        buttonHeight_ = sb1->height() - 2 * Margin;
        x_ = y_ = Margin;
    }
    // Starting at 1 skips "all". k counts only ticked entries, so it is the shared index into
    // paths_ and buttons_.
    for (int i = 1; i < entries; ++i) {
        const QListWidgetItem* entry = seriesList->item(i);
        if (!entry || entry->checkState() != Qt::Checked)
            continue;
        const std::string series = platform::FromQ(entry->text());
        const int k = static_cast<int>(buttons_.size());
        paths_.push_back(SeriesPicturePath(series, voltage));
        buttons_.push_back(AddSeriesButton(series, k));
    }
    // With no ticked series the range check in ShowSeriesPicture makes this do nothing, so the
    // picture shown before stays.
    ShowSeriesPicture(0);
}

std::string TShowMapForm::SeriesPicturePath(const std::string& series, int voltage) const
{
    const std::string folder = platform::ProgramFile(PictureFolder);
    if (PlainName(series)) {
        // Tries "series_380.bmp" or "series_220.bmp" first, then "series.bmp", each matched
        // without regard to case, and otherwise default.bmp.
        if (voltage != -1) {
            const std::string path =
                platform::ResolveCaseInsensitive(folder + series + "_" + std::to_string(voltage) + ".bmp");
            if (platform::FileExists(path))
                return path;
        }
        const std::string path = platform::ResolveCaseInsensitive(folder + series + ".bmp");
        if (platform::FileExists(path))
            return path;
    }
    return folder + "default.bmp";
}

QToolButton* TShowMapForm::AddSeriesButton(const std::string& caption, int k)
{
    // Each fifth button starts a new row. For example, k = 5 moves down one button height and back
    // to Margin.
    if (k % 5 == 0 && k > 0) {
        y_ += buttonHeight_;
        x_ = Margin;
    }
    QWidget* box = sb1->widget();
    auto* button = new QToolButton(box);
    button->setObjectName(QStringLiteral("SeriesButton%1").arg(k));
    button->setProperty("Tag", k);
    button->setText(platform::ToQ(caption));
    button->setToolTip(platform::ToQ(caption));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setGeometry(x_, y_, ButtonWidth, buttonHeight_);
    // The content widget grows to enclose each button, which lets the scroll area scroll to it.
    box->resize(std::max(box->width(), x_ + ButtonWidth), std::max(box->height(), y_ + buttonHeight_));
    // The index is captured by value, so each button shows its own picture.
    connect(button, &QToolButton::clicked, this, [this, k] { ShowSeriesPicture(k); });
    button->show();
    x_ += ButtonWidth;
    return button;
}

void TShowMapForm::ShowSeriesPicture(int i)
{
    // An index outside paths_ is ignored.
    if (i < 0 || i >= static_cast<int>(paths_.size()))
        return;
    LoadPicture(paths_[static_cast<std::size_t>(i)]);
    // Only the shown picture's button stays checked, so the buttons act as one exclusive group.
    for (std::size_t b = 0; b < buttons_.size(); ++b)
        buttons_[b]->setChecked(static_cast<int>(b) == i);
    current_ = i;
}

void TShowMapForm::suiButton3Click()
{
    // With no current button there is no series, so nothing opens.
    if (current_ < 0 || current_ >= static_cast<int>(buttons_.size()))
        return;
    const std::string series = platform::FromQ(buttons_[static_cast<std::size_t>(current_)]->text());
    // The translated title has its first "%s" replaced by the series name. A translation without
    // "%s" is used as it stands.
    std::string title = LgText(Group, "%s系列简介");
    const std::size_t at = title.find("%s");
    if (at != std::string::npos)
        title.replace(at, 2, series);
    ShowRemarkPage(series, title);
}

// ---- the main window's panel --------------------------------------------------------------------

TShowMapForm* AttachSeriesPictures(TNorvoMainForm& mainForm)
{
    // Placed at the owner's origin, it starts with the default picture.
    auto* panel = new TShowMapForm(mainForm.Panel9);
    panel->move(0, 0);
    panel->ShowSeries(nullptr, -1);
    panel->show();
    return panel;
}

TShowMapForm* SeriesPictures(const TNorvoMainForm& mainForm)
{
    // Searches only Panel9's direct children. A null Panel9 gives null.
    return mainForm.Panel9 ? mainForm.Panel9->findChild<TShowMapForm*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ShowSeriesPictures(TNorvoMainForm& mainForm, QListWidget* seriesList)
{
    if (TShowMapForm* panel = SeriesPictures(mainForm))
        panel->ShowSeries(seriesList, mainForm.ComboBox4->currentIndex());
}

} // namespace classic
