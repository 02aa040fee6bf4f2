#include "controls/WaitProgres.h"

#include "platform/base/FontMap.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace {

struct WaitState {
    TWaitProgres* window = nullptr;
    struct Entry {
        std::string text;
        QPointer<QWidget> owner;
        bool hasOwner = false;
    };
    std::vector<Entry>* stack = nullptr;
    bool classicForm = false;
    std::function<void(int)> observer;
    // When the window last laid out and painted a text.
    std::chrono::steady_clock::time_point shownAt;
};

// A work of many steps may replace the text at every one (an import names each row it reads), far
// faster than anyone can read it: a text comes to the screen at once when the window has shown
// none for this long, and otherwise with the next one after that, or when the program next waits
// for events. Laying out and painting every text would cost the work many times what it does.
constexpr std::chrono::milliseconds ShownTextInterval(40);

WaitState& State()
{
    static WaitState state;
    return state;
}

QFont PixelFont(const char* designName, int pixels)
{
    QFont font(QString::fromStdString(platform::MapFontFamily(designName)));
    font.setPixelSize(pixels);
    return font;
}

// The 72 x 72 picture at the left of the window: a ring of dots, darker towards the top.
QPixmap WaitIcon()
{
    QPixmap pixmap(72, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * 3.14159265358979 / 4.0;
        const QPointF centre(36 + 22 * std::sin(angle), 36 - 22 * std::cos(angle));
        p.setBrush(QColor(40 + 20 * i, 90 + 16 * i, 200));
        p.drawEllipse(centre, 6 - i * 0.4, 6 - i * 0.4);
    }
    return pixmap;
}

void CentreOnMainForm(QWidget* window, QWidget* owner)
{
    QWidget* main = owner ? owner->window() : QApplication::activeWindow();
    QRect area;
    if (main && main != window)
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

void Fade(TWaitProgres* window, int from, int to, int step)
{
    for (int alpha = from; step > 0 ? alpha <= to : alpha >= to; alpha += step) {
        window->SetAlphaBlendValue(alpha);
        window->repaint();
    }
}

} // namespace

TWaitProgres::TWaitProgres() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("WaitProgres");
    setWindowTitle("WaitProgres");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(547, 70);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    setPalette(pal);
    const bool classic = State().classicForm;
    setFont(PixelFont("宋体", 13));

    auto* shape = new QFrame(this);
    shape->setObjectName("Shape1");
    shape->setGeometry(0, 0, 547, 70);
    // A blue line around the window, drawn by the frame itself: a style sheet would be parsed
    // anew for every wait window.
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(1);
    QPalette shapePal = shape->palette();
    shapePal.setColor(QPalette::WindowText, Qt::blue);
    shape->setPalette(shapePal);
    Shape1 = shape;

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(-2, 1, 75, 69);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(WaitIcon());

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->move(74, 28);
    Label1->setFont(PixelFont(classic ? "宋体" : "方正兰亭准黑_GBK", 15));
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(labelPal);
}

void TWaitProgres::SetAlphaBlendValue(int alpha)
{
    alpha_ = alpha;
    // Platforms without window opacity (the offscreen one of the tests) would log every step.
    static const bool opacity = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (opacity)
        setWindowOpacity(alpha / 255.0);
    if (State().observer)
        State().observer(alpha);
}

QString TWaitProgres::Text() const { return waiting_ ? QString::fromStdString(waitingText_) : Label1->text(); }

void TWaitProgres::SetText(const QString& text)
{
    waiting_ = false;
    Label1->setText(text);
    Label1->adjustSize();
}

void TWaitProgres::SetTextLater(const std::string& text)
{
    waitingText_ = text;
    if (waiting_)
        return;
    waiting_ = true;
    QTimer::singleShot(0, this, [this] {
        if (waiting_)
            SetText(QString::fromStdString(waitingText_));
    });
}

void CCutomProgres::ShowText(const std::string& text)
{
    WaitState& s = State();
    if (!s.window)
        s.window = new TWaitProgres();
    s.window->SetText(QString::fromStdString(text));
    s.shownAt = std::chrono::steady_clock::now();
    if (s.window->isVisible()) {
        s.window->repaint();
        return;
    }
    s.window->SetAlphaBlendValue(0);
    CentreOnMainForm(s.window, nullptr);
    s.window->show();
    Fade(s.window, 50, 210, 10);
}

CCutomProgres::CCutomProgres(const std::string& text, QWidget* owner) : owner_(owner)
{
    WaitState& s = State();
    ShowText(text);
    if (!s.stack)
        s.stack = new std::vector<WaitState::Entry>();
    s.stack->push_back({text, owner_, owner != nullptr});
    if (owner)
        owner->setEnabled(false);
}

CCutomProgres::~CCutomProgres()
{
    WaitState& s = State();
    try {
        if (s.window) {
            Fade(s.window, 250, 15, -5);
            s.window->hide();
        }
        QCoreApplication::processEvents();
    } catch (...) {
        // A handler run while the window was hidden raised; the message still ends properly.
    }
    if (!s.stack)
        return;
    if (!s.stack->empty())
        s.stack->pop_back();
    if (owner_) {
        bool sharedWithOuter = false;
        for (const auto& entry : *s.stack)
            sharedWithOuter |= entry.hasOwner && entry.owner == owner_;
        if (!sharedWithOuter)
            owner_->setEnabled(true);
    }
    if (!s.stack->empty()) {
        try {
            ShowText(s.stack->back().text);
        } catch (...) {
        }
        return;
    }
    delete s.stack;
    s.stack = nullptr;
    delete s.window;
    s.window = nullptr;
}

void CCutomProgres::SetText(const std::string& text)
{
    WaitState& s = State();
    if (!s.window || !s.stack || s.stack->empty())
        return;
    s.stack->back().text = text;
    const auto now = std::chrono::steady_clock::now();
    if (now - s.shownAt < ShownTextInterval) {
        s.window->SetTextLater(text);
        return;
    }
    s.window->SetText(QString::fromStdString(text));
    s.window->repaint();
    s.shownAt = now;
}

bool CCutomProgres::TextShowsAtOnce()
{
    const WaitState& s = State();
    return s.window && s.stack && !s.stack->empty() &&
           std::chrono::steady_clock::now() - s.shownAt >= ShownTextInterval;
}

void CCutomProgres::SetClassicForm(bool classic) { State().classicForm = classic; }

TWaitProgres* CCutomProgres::Window() { return State().window; }

std::vector<std::string> CCutomProgres::Texts()
{
    std::vector<std::string> texts;
    if (State().stack)
        for (const auto& entry : *State().stack)
            texts.push_back(entry.text);
    return texts;
}

void CCutomProgres::SetFadeObserver(std::function<void(int alpha)> observer) { State().observer = std::move(observer); }
