#pragma once
// The points of an entity as read. Most entities of a large drawing are lines: their two points (and
// an arc's centre, an ellipse's two) are held inside the list itself, so that reading one costs no
// allocation of its own; a longer list is held on the heap, as a vector holds it.
#include <QPointF>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace cadimage {

class PointList {
public:
    // Points held without a heap buffer.
    static constexpr std::size_t kInline = 2;

    PointList() noexcept {}
    PointList(std::initializer_list<QPointF> points) { assign(points.begin(), points.end()); }
    PointList(const PointList& other) { assign(other.begin(), other.end()); }
    PointList(PointList&& other) noexcept { Take(other); }
    PointList& operator=(const PointList& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    PointList& operator=(PointList&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    PointList& operator=(std::initializer_list<QPointF> points)
    {
        assign(points.begin(), points.end());
        return *this;
    }
    PointList& operator=(const std::vector<QPointF>& points)
    {
        assign(points.data(), points.data() + points.size());
        return *this;
    }
    ~PointList() { Free(); }

    void assign(const QPointF* first, const QPointF* last)
    {
        const auto count = static_cast<std::size_t>(last - first);
        size_ = 0;
        reserve(count);
        std::copy(first, last, data());
        size_ = static_cast<std::uint32_t>(count);
    }
    void reserve(std::size_t count)
    {
        if (count <= capacity())
            return;
        std::unique_ptr<QPointF[]> grown(new QPointF[count]);
        std::copy(begin(), end(), grown.get());
        Free();
        heap_ = grown.release();
        capacity_ = static_cast<std::uint32_t>(count);
    }
    void push_back(const QPointF& p)
    {
        if (size_ == capacity())
            reserve(std::max<std::size_t>(2 * capacity(), kInline + 2));
        data()[size_++] = p;
    }
    void emplace_back(double x, double y) { push_back(QPointF(x, y)); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Points it holds room for: kInline while they are held inside the list.
    std::size_t capacity() const { return capacity_ == 0 ? kInline : capacity_; }
    // Whether its points are held on the heap.
    bool OnHeap() const { return capacity_ != 0; }

    QPointF* data() { return OnHeap() ? heap_ : inline_; }
    const QPointF* data() const { return OnHeap() ? heap_ : inline_; }
    QPointF* begin() { return data(); }
    QPointF* end() { return data() + size_; }
    const QPointF* begin() const { return data(); }
    const QPointF* end() const { return data() + size_; }
    QPointF& operator[](std::size_t i) { return data()[i]; }
    const QPointF& operator[](std::size_t i) const { return data()[i]; }
    const QPointF& front() const { return data()[0]; }
    const QPointF& back() const { return data()[size_ - 1]; }

    std::vector<QPointF> Vector() const { return {begin(), end()}; }

private:
    // Gives back the heap buffer; the points it held are gone.
    void Free()
    {
        if (OnHeap())
            delete[] heap_;
        capacity_ = 0;
    }
    // Takes the points of `other`, which is left empty.
    void Take(PointList& other)
    {
        size_ = other.size_;
        capacity_ = other.capacity_;
        if (other.OnHeap())
            heap_ = other.heap_;
        else
            std::copy(other.inline_, other.inline_ + other.size_, inline_);
        other.capacity_ = 0;
        other.size_ = 0;
    }

    // The points inside the list while capacity_ is 0, else the heap buffer that holds them.
    union {
        QPointF inline_[kInline];
        QPointF* heap_;
    };
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;   // 0 while the points are held inside
};

} // namespace cadimage
