#pragma once
// Straight lines of one colour gathered to be painted together: lines of one colour may be painted
// in any order, so those that lie on the same pixels are painted as the pixels they cover rather
// than one by one. Many lines in one direction less than half a pixel apart become the area their
// pens ink through; every other line, and a few on the same pixels, stay as they are.
#include <QLineF>
#include <QPainterPath>
#include <QRectF>

#include <vector>

namespace cadimage {

class LineSheaf {
public:
    // A line from a to b, in the painter's coordinates, drawn `times` over: lines along one another
    // handed over as one cover their pixels that many times on average.
    void Add(QPointF a, QPointF b, double times = 1)
    {
        lines_.emplace_back(a, b);
        times_.push_back(times);
    }
    bool Empty() const { return lines_.empty(); }
    std::size_t Size() const { return lines_.size(); }
    void Clear()
    {
        lines_.clear();
        times_.clear();
    }

    // A merged shape: a line, or an area (its path filled with the winding rule).
    struct Shape {
        bool area = false;
        QLineF line;
        QPainterPath path;
        QRectF box;          // what it covers, pens included, in the painter's coordinates
        double points = 0;   // coordinates it hands the painter
        double pixels = 0;   // pixels it covers
    };
    // The shapes that paint what the lines paint, with pens `pixel` wide; the lines are taken.
    std::vector<Shape> Merge(double pixel);

private:
    struct Along;
    void MergeDirection(std::vector<Along>& group, QPointF direction, double pixel, std::vector<Shape>& out) const;
    void MergeBand(const std::vector<Along>& band, QPointF direction, double pixel, std::vector<Shape>& out) const;

    std::vector<QLineF> lines_;
    std::vector<double> times_;   // of each line
};

} // namespace cadimage
