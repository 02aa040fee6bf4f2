#pragma once
// The wait window: long synchronous work on the user-interface thread is framed by a scoped
// CCutomProgres. While one lives, the shared borderless TWaitProgres floats above the program with
// its text and the caller's control is disabled. Messages nest: an inner message replaces the text
// while it lives and the outer text comes back when it ends. The window fades in and out by its
// opacity, repainting at every step. A text replaced at every step of a long work comes to the
// screen at most every few hundredths of a second (CCutomProgres::SetText).
//
// A control shared by nested messages is enabled again only when the outermost of them ends, so a
// nested message never hands the caller back while the outer work still runs.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;

class TWaitProgres : public QWidget {
    Q_OBJECT

public:
    TWaitProgres();

    // The opacity as the original's alpha value, 0 to 255.
    void SetAlphaBlendValue(int alpha);
    int AlphaBlendValue() const { return alpha_; }
    // The text last given, shown or still waiting to be.
    QString Text() const;
    // Lays the text out and shows it at the next paint.
    void SetText(const QString& text);
    // Keeps the text for the next SetText, or shows it when the program next waits for events. An
    // import names each row it reads: a text replaced before it shows is never converted.
    void SetTextLater(const std::string& text);

    QWidget* Shape1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Image1 = nullptr;

private:
    int alpha_ = 255;
    bool waiting_ = false;
    std::string waitingText_;
};

class CCutomProgres {
public:
    // Shows `text` (already translated) and disables `owner` while this object lives.
    explicit CCutomProgres(const std::string& text, QWidget* owner = nullptr);
    ~CCutomProgres();
    CCutomProgres(const CCutomProgres&) = delete;
    CCutomProgres& operator=(const CCutomProgres&) = delete;

    // Replaces the text of the innermost message; a message nested inside it that ends brings the
    // window back with this text. The window shows it at once unless it showed another text less
    // than 40 ms ago; then it shows it with the next text after that, or when the program next
    // waits for events.
    static void SetText(const std::string& text);
    // Whether a text given now would come to the screen at once. A work that names each of many
    // steps writes the text only for the steps it is shown for: the others would never be seen.
    static bool TextShowsAtOnce();
    // Shows a text in the shared window, making it and fading it in when it is not visible.
    static void ShowText(const std::string& text);

    // Norvo's form of the window: the label in "宋体"; call before the first message.
    static void SetClassicForm(bool classic);
    // The shared window while a message lives, else null.
    static TWaitProgres* Window();
    // The texts of the living messages, the innermost last.
    static std::vector<std::string> Texts();
    // Called with every alpha value a fade sets (tests follow the fades with it).
    static void SetFadeObserver(std::function<void(int alpha)> observer);

private:
    QPointer<QWidget> owner_;
};
