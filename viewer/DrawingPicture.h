#pragma once
// The picture of a drawing's view, painted on a thread of its own so that the window that shows it
// keeps answering (its close button, a close request, the mouse) however long a paint of the drawing
// takes. A window paints the picture it has, placed where its view now lies, and asks for the picture
// of its view when that is another; a paint under way for a view no longer shown is asked to stop,
// and the picture of the view shown last is painted once it has.
#include "cad/CadLibraryBinding.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class QObject;
class QPainter;

class DrawingPicture {
public:
    // `changed` runs on the window's thread whenever a picture is ready: the window repaints.
    explicit DrawingPicture(std::function<void()> changed);
    // Stops the paint under way and waits for it.
    ~DrawingPicture();
    DrawingPicture(const DrawingPicture&) = delete;
    DrawingPicture& operator=(const DrawingPicture&) = delete;

    // Paints on `painter` the picture of the view of `cad`'s open drawing in a box of `size` (the
    // painter's pixels) on a device of pixel ratio `ratio`: the picture of that view when it is
    // ready, else the picture there is, moved and scaled to where the drawing now lies, while the
    // picture of the view is painted. `cad` must be left alone while a paint is under way, but for
    // its view (scale and offsets), which a window changes as it likes.
    void Show(QPainter& painter, const CCADImage& cad, QSize size, double ratio);
    // Whether the picture of the view of `cad`'s drawing in a box of `size` at `ratio` is ready.
    bool Shows(const CCADImage& cad, QSize size, double ratio) const
    {
        return ready_ && ready_->key == Key{cad.CurrentView(), size, ratio};
    }
    // Whether the library painted the picture shown simplified (CCADImage::LastDrawSimplified).
    bool Simplified() const { return ready_ && ready_->simplified; }
    // Asks the paint under way to stop, without waiting for it: a window that closes.
    void Stop() { stop_.store(true); }
    // Stops the paint under way, waits for it and forgets the picture: before the drawing is closed
    // or another is opened.
    void Forget();

private:
    // What a picture is of.
    struct Key {
        CCADImage::View view;
        QSize size;
        double ratio = 1;
        bool operator==(const Key&) const = default;
    };
    struct Picture {
        Key key;
        QImage image;
        bool simplified = false;
    };
    void Start(const CCADImage& cad, const Key& key);
    void Finished(unsigned long generation, std::optional<Picture> picture, QImage used);
    void Join();

    std::function<void()> changed_;
    std::unique_ptr<QObject> receiver_;   // of the finished paints, on the window's thread
    std::optional<Picture> ready_;
    QImage spare_;                        // a picture's memory, for the next paint
    std::optional<Key> painting_;         // the view of the paint under way
    unsigned long generation_ = 0;        // what the paints under way belong to; Forget moves it on
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
