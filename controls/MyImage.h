#pragma once
// The process-wide picture cache of Norvo4's look.
//
// Buttons, edits and combo boxes paint from bitmap files of one picture folder ("res/img/" of the
// program folder). Each file is decoded once; stretched copies are kept per (name, width, height,
// right slice); outlines are traced once per stretched copy, so a paint costs a map look-up and
// one copy. Pictures are handed out by value (QImage is implicitly shared): changing the folder
// clears the cache without leaving any caller with a dangling picture.
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>

#include <string>
#include <unordered_map>
#include <vector>

// An outline polygon: down the left boundary of a picture's drawn shape and back up its right one.
class CMyPoints {
public:
    explicit CMyPoints(int capacity) { points.reserve(capacity > 0 ? capacity : 0); capacity_ = capacity; }
    int Capacity() const { return capacity_; }
    int Count() const { return static_cast<int>(points.size()); }

    std::vector<QPoint> points;

private:
    int capacity_ = 0;
};

// Copies the picture onto `target` at W x H: corners of B x B kept, edges stretched along their
// length, the centre both ways. Slices that would be empty or inverted (a target smaller than
// twice the slice) are skipped rather than copied mirrored.
void StretchNineSlice(const QImage& source, QImage& target, int slice, int height, int width);
// Copies the picture onto `target` at W wide and the picture's own height: left L and right R
// columns kept, the middle stretched.
void StretchThreeSlice(const QImage& source, QImage& target, int left, int width, int right);
// Traces the outline of the picture's non-white pixels (white: red, green and blue all 255).
void TraceOutline(const QImage& picture, CMyPoints& outline);

// Copies the four frame strips of width `corner` (top, left, right, bottom) of a w x h stretched
// copy onto the same places of the painter's device; the inside is left as it is.
void DrawFrameStrips(QPainter& painter, const QImage& frame, int w, int h, int corner);

class CMyImage {
public:
    // The one cache of the program, pointed at its picture folder by the entry point.
    static CMyImage& Instance();

    CMyImage();

    // Folder text followed directly by the file name gives a picture's path; the text normally
    // ends with '/'. Clears the cache, so every picture is read again from the new folder.
    void SetFolder(std::string folder);
    const std::string& Folder() const { return folder_; }
    void Clear();

    // The picture of that file name; a 0 x 0 picture when the name is empty or the file missing,
    // and it stays cached so, until the next Clear. A file that cannot be decoded raises
    // platform::Exception once; it is cached empty like a missing one.
    QImage GetBitmap(const std::string& name);
    // A stretched copy: height -1 gives a horizontal three-slice at the picture's own height (left
    // part `slice`, right part `rightSlice`, or `slice` when that is -1); any other height gives a
    // nine-slice with corners of `slice`. The first slice is not part of the cache key.
    QImage GetStretchedBitmap(const std::string& name, int width, int slice, int height, int rightSlice);
    // The window region of the stretched copy's outline (winding fill); empty when the copy has no
    // drawn pixel. Each call makes a new region.
    QRegion GetOutlineRegion(const std::string& name, int width, int slice, int height, int rightSlice);
    // The traced outline behind GetOutlineRegion.
    const CMyPoints& GetOutline(const std::string& name, int width, int slice, int height, int rightSlice);

    // How many files were read from disk since the last Clear (the cache's own bookkeeping).
    int LoadCount() const { return loads_; }

private:
    static std::string Key(const std::string& name, int width, int height, int rightSlice);

    std::string folder_;
    std::unordered_map<std::string, QImage> pictures_;
    std::unordered_map<std::string, QImage> stretched_;
    std::unordered_map<std::string, CMyPoints> outlines_;
    int loads_ = 0;
};
