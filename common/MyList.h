/*
 * Provides index-addressed doubly linked lists and an ordered map for the suite. LinkedBase keeps
 * head, tail and a cursor with its index; Append and each successful lookup move the cursor, so
 * the next lookup near the last one walks few links, and Unlink and ClearNodes keep cursor and
 * count consistent. CMyList stores pointers and frees them only as its owns flag says, CMyList_S
 * and CMyList_Pair store values, and CMyMap wraps std::map with a not-found value and its own
 * iteration cursor.
 */
#pragma once
// The suite's collection templates: doubly linked lists that remember a cursor, so a counted loop
// over Get(0), Get(1), ... costs one link per step, and an ordered map with a not-found value.
//
// CMyList holds item pointers and may own them (its owns flag decides what Clear and Delete free);
// an owning list cannot be copied. CMyList_S and CMyList_Pair hold values and copy by value.
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace detail {

// Walks from the nearest of head, cursor and tail to the node at `index` (0 <= index < count).
template <typename Node>
Node* WalkToIndex(Node* head, Node* cursor, Node* tail, int cursorIndex, int count, int index)
{
    // Past the cursor, the walk starts from the tail or the cursor, whichever takes fewer steps; a
    // tie goes to the cursor. With count 10, cursor at 2 and index 8: forward 6, back 1, so one
    // step back from the tail.
    if (index > cursorIndex) {
        const int forward = index - cursorIndex;
        const int back = count - 1 - index;
        Node* node;
        if (back < forward) {
            node = tail;
            for (int i = 0; i < back; ++i) node = node->prev;
        } else {
            node = cursor;
            for (int i = 0; i < forward; ++i) node = node->next;
        }
        return node;
    }
    // At or before the cursor, the walk goes back from the cursor or forward from the head. With
    // cursor at 5 and index 1: back 4, index 1, so one step from the head; an index equal to the
    // cursor index takes zero steps either way.
    const int back = cursorIndex - index;
    Node* node;
    if (back < index) {
        node = cursor;
        for (int i = 0; i < back; ++i) node = node->prev;
    } else {
        node = head;
        for (int i = 0; i < index; ++i) node = node->next;
    }
    return node;
}

// The shared linked-list machinery; Node has prev and next.
template <typename Node>
class LinkedBase {
public:
    int Count() const { return count_; }

    // Null for an empty list or an index outside 0 to count - 1, so WalkToIndex only sees valid
    // indexes; FindNode itself never moves the cursor.
    Node* FindNode(const int& index) const
    {
        if (count_ == 0 || index < 0 || index >= count_)
            return nullptr;
        return WalkToIndex(head_, cursor_, tail_, cursorIndex_, count_, index);
    }

protected:
    LinkedBase() = default;
    ~LinkedBase() = default;

    // The new node becomes the tail and the cursor, and its index, the count before the increment,
    // is returned: 0 for the first node.
    int Append(Node* node)
    {
        node->prev = tail_;
        node->next = nullptr;
        if (tail_) tail_->next = node;
        else head_ = node;
        tail_ = node;
        cursor_ = node;
        cursorIndex_ = count_;
        return count_++;
    }

    // A failed lookup leaves the cursor where it was.
    Node* MoveCursor(int index)
    {
        Node* node = FindNode(index);
        if (node) {
            cursor_ = node;
            cursorIndex_ = index;
        }
        return node;
    }

    // Unlinks the node at index (valid) and fixes the cursor; the caller frees the node.
    Node* Unlink(int index)
    {
        Node* node = FindNode(index);
        if (node->prev) node->prev->next = node->next;
        else head_ = node->next;
        if (node->next) node->next->prev = node->prev;
        else tail_ = node->prev;
        // When the cursor's own node goes, the cursor moves to the next node, which takes over the
        // same index, or else to the previous one at index - 1; a removal before the cursor shifts
        // its index down by one.
        if (node == cursor_) {
            if (node->next) cursor_ = node->next;
            else if (node->prev) { cursor_ = node->prev; --cursorIndex_; }
            else { cursor_ = nullptr; cursorIndex_ = -1; }
        } else if (index < cursorIndex_) {
            --cursorIndex_;
        }
        --count_;
        return node;
    }

    // Frees every node (through `release`) and empties the list.
    template <typename Release>
    void ClearNodes(Release release)
    {
        Node* node = head_;
        while (node) {
            Node* next = node->next;
            release(node);
            node = next;
        }
        // Reset after the walk, since every node is already freed; cursorIndex_ -1 goes with the
        // empty list.
        head_ = cursor_ = tail_ = nullptr;
        cursorIndex_ = -1;
        count_ = 0;
    }

    // Takes the other list's nodes as they are and leaves it empty, so its destructor frees
    // nothing twice.
    void StealFrom(LinkedBase& other) noexcept
    {
        head_ = std::exchange(other.head_, nullptr);
        cursor_ = std::exchange(other.cursor_, nullptr);
        tail_ = std::exchange(other.tail_, nullptr);
        cursorIndex_ = std::exchange(other.cursorIndex_, -1);
        count_ = std::exchange(other.count_, 0);
    }

    Node* head_ = nullptr;
    Node* cursor_ = nullptr;
    Node* tail_ = nullptr;
    // -1 only while the list is empty; otherwise the index of cursor_.
    int cursorIndex_ = -1;
    int count_ = 0;

public:
    int CursorIndex() const { return cursorIndex_; }
};

} // namespace detail

template <typename T>
struct CMyListNode {
    CMyListNode* prev = nullptr;
    T* item = nullptr;
    CMyListNode* next = nullptr;
};

template <typename T>
class CMyList : public detail::LinkedBase<CMyListNode<T>> {
    using Base = detail::LinkedBase<CMyListNode<T>>;
    using Node = CMyListNode<T>;

public:
    explicit CMyList(bool owns = true) : owns_(owns) {}
    // An owning list deletes every item here through Clear.
    ~CMyList() { Clear(); }
    CMyList(const CMyList&) = delete;
    CMyList& operator=(const CMyList&) = delete;
    CMyList(CMyList&& other) noexcept : owns_(other.owns_) { this->StealFrom(other); }
    // This list's items are freed under its own flag before the other's owns flag and nodes are
    // taken.
    CMyList& operator=(CMyList&& other) noexcept
    {
        if (this != &other) {
            Clear();
            owns_ = other.owns_;
            this->StealFrom(other);
        }
        return *this;
    }

    // Any pointer is stored as given, null included; the owns flag decides whether it is deleted
    // later.
    int Add(T* item) { return this->Append(new Node{nullptr, item, nullptr}); }

    // Null both for an index out of range and for a stored null item; a hit moves the cursor,
    // which is why Get is not const.
    T* Get(const int& index)
    {
        Node* node = this->MoveCursor(index);
        return node ? node->item : nullptr;
    }

    // Compares addresses, not contents, and returns the first match or -1.
    int IndexOf(const T* item) const
    {
        int i = 0;
        for (Node* node = this->head_; node; node = node->next, ++i)
            if (node->item == item)
                return i;
        return -1;
    }

    // freeMode -1: delete the item when the list owns it; 0: keep it; any other value: delete it.
    void Delete(int index, int freeMode = -1)
    {
        if (this->count_ == 0 || index < 0 || index >= this->count_)
            return;
        Node* node = this->Unlink(index);
        // Owns true with freeMode 0 keeps the item; owns false with freeMode 1 still deletes it.
        // An index out of range does nothing.
        if ((freeMode == -1 && owns_) || (freeMode != -1 && freeMode != 0))
            delete node->item;
        delete node;
    }

    void Clear()
    {
        this->ClearNodes([this](Node* node) {
            if (owns_)
                delete node->item;
            delete node;
        });
    }

    // Returns the new flag. It applies to every item already held, at the next Delete, Clear or
    // destruction.
    bool SetOwns(bool owns) { return owns_ = owns; }
    bool Owns() const { return owns_; }

    // Visits every item in list order without moving the cursor.
    template <typename F>
    void ForEach(F visit) const
    {
        for (Node* node = this->head_; node; node = node->next)
            visit(node->item);
    }

private:
    bool owns_;
};

template <typename T>
struct CMyList_SNode {
    CMyList_SNode* prev = nullptr;
    T value{};
    CMyList_SNode* next = nullptr;
};

template <typename T>
class CMyList_S : public detail::LinkedBase<CMyList_SNode<T>> {
    using Node = CMyList_SNode<T>;

public:
    using CMyItem = Node;

    CMyList_S() = default;
    ~CMyList_S() { Clear(); }
    // The copy appends node by node, so its cursor ends at its last node.
    CMyList_S(const CMyList_S& other) { CopyFrom(other); }
    CMyList_S& operator=(const CMyList_S& other)
    {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    CMyList_S(CMyList_S&& other) noexcept { this->StealFrom(other); }
    CMyList_S& operator=(CMyList_S&& other) noexcept
    {
        if (this != &other) {
            Clear();
            this->StealFrom(other);
        }
        return *this;
    }

    void Add(const T& value) { this->Append(new Node{nullptr, value, nullptr}); }

    // Returns a reference, so an index out of range throws platform::Exception instead of
    // returning null.
    T& Get(const int& index)
    {
        Node* node = this->MoveCursor(index);
        if (!node)
            throw platform::Exception("超出范围");
        return node->value;
    }

    // Uses T's operator== and returns the first match or -1.
    int IndexOf(const T& value) const
    {
        int i = 0;
        for (Node* node = this->head_; node; node = node->next, ++i)
            if (node->value == value)
                return i;
        return -1;
    }

    void Delete(int index)
    {
        if (this->count_ == 0 || index < 0 || index >= this->count_)
            return;
        delete this->Unlink(index);
    }

    // Visits every value in list order without moving the cursor.
    template <typename F>
    void ForEach(F visit) const
    {
        for (Node* node = this->head_; node; node = node->next)
            visit(node->value);
    }

    void Clear()
    {
        this->ClearNodes([](Node* node) { delete node; });
    }

private:
    void CopyFrom(const CMyList_S& other)
    {
        for (Node* node = other.head_; node; node = node->next)
            Add(node->value);
    }
};

template <typename K, typename V>
struct CMyList_PairNode {
    CMyList_PairNode* prev = nullptr;
    CMyList_PairNode* next = nullptr;
    K key{};
    V value{};
};

template <typename K, typename V>
class CMyList_Pair : public detail::LinkedBase<CMyList_PairNode<K, V>> {
    using Node = CMyList_PairNode<K, V>;

public:
    using Pair = std::pair<K, V>;

    CMyList_Pair() = default;
    ~CMyList_Pair() { Clear(); }
    CMyList_Pair(const CMyList_Pair& other) { CopyFrom(other); }
    CMyList_Pair& operator=(const CMyList_Pair& other)
    {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }

    // The braces follow the node's member order: prev, next, key, value.
    int Add(const K& key, const V& value) { return this->Append(new Node{nullptr, nullptr, key, value}); }

    // Returns copies of the key and value; an index out of range throws.
    Pair Get(const int& index)
    {
        Node* node = this->MoveCursor(index);
        if (!node)
            throw platform::Exception("超出范围");
        return Pair(node->key, node->value);
    }

    // Exchanges the contents of two nodes and leaves the links and cursor untouched; always true.
    bool Swap(Node* a, Node* b)
    {
        std::swap(a->key, b->key);
        std::swap(a->value, b->value);
        return true;
    }

    // Stable bubble sort: `after(x, y)` is true when x must come after y.
    template <typename After>
    void Sort(After after)
    {
        if (this->count_ < 2)
            return;
        bool swapped = true;
        // Passes repeat until one makes no swap; only adjacent items that `after` orders are
        // swapped, so equal ones keep their order, and `after` must be false both ways for them.
        // Keys 3, 1, 2 with after = x.key > y.key become 1, 3, 2 and then 1, 2, 3 in the first
        // pass; the second pass swaps nothing.
        while (swapped) {
            swapped = false;
            for (Node* a = this->head_; a && a->next; a = a->next) {
                Node* n = a->next;
                if (after(Pair(a->key, a->value), Pair(n->key, n->value))) {
                    Swap(a, n);
                    swapped = true;
                }
            }
        }
    }

    void Clear()
    {
        this->ClearNodes([](Node* node) { delete node; });
    }

private:
    void CopyFrom(const CMyList_Pair& other)
    {
        for (Node* node = other.head_; node; node = node->next)
            Add(node->key, node->value);
    }
};

namespace detail {

// Keys other than std::string use std::less.
template <typename K>
struct MapKeyLess {
    using type = std::less<K>;
};
// Text keys are ordered by their CP936 bytes, as the original's 8-bit texts were.
template <>
struct MapKeyLess<std::string> {
    using type = platform::Cp936Less;
};

template <typename V>
V DefaultNotFound()
{
    // if constexpr compiles only the branch that fits V.
    if constexpr (std::is_same_v<V, std::string>)
        return std::string("0");
    else if constexpr (std::is_pointer_v<V>)
        return nullptr;
    else
        return static_cast<V>(0);
}

} // namespace detail

// An ordered map with insert-or-overwrite, a count, an iteration cursor and a not-found value
// ("0" for text values unless the constructor is given another, null for pointers, 0, false).
// The map never deletes its values.
template <typename K, typename V>
class CMyMap {
    using Map = std::map<K, V, typename detail::MapKeyLess<K>::type>;

public:
    // The cursor starts at end, so IsEnd is true until First is called.
    CMyMap() : notFound_(detail::DefaultNotFound<V>()), cursor_(map_.end()) {}
    explicit CMyMap(V notFound) : notFound_(std::move(notFound)), cursor_(map_.end()) {}
    // The cursor is not copied, since it points into the other map; a copy starts at end.
    CMyMap(const CMyMap& other) : map_(other.map_), notFound_(other.notFound_), cursor_(map_.end()) {}
    CMyMap& operator=(const CMyMap& other)
    {
        if (this != &other) {
            map_ = other.map_;
            notFound_ = other.notFound_;
            cursor_ = map_.end();
        }
        return *this;
    }

    // A duplicate key overwrites the value; insertion leaves the cursor valid.
    void Add(const K& key, V value) { map_.insert_or_assign(key, std::move(value)); }

    V Get(const K& key) const
    {
        const auto it = map_.find(key);
        // Returns a copy, the not-found value for a missing key.
        return it == map_.end() ? notFound_ : it->second;
    }

    bool Exists(const K& key) const { return map_.find(key) != map_.end(); }

    void Delete(const K& key)
    {
        const auto it = map_.find(key);
        if (it == map_.end())
            return;
        // Erasing the cursor's element would leave it dangling, so the cursor moves to the
        // following element and iteration goes on from there.
        if (it == cursor_)
            cursor_ = map_.erase(it);
        else
            map_.erase(it);
    }

    void Clear()
    {
        map_.clear();
        cursor_ = map_.end();
    }

    int Count() const { return static_cast<int>(map_.size()); }

    void First() { cursor_ = map_.begin(); }
    bool IsEnd() const { return cursor_ == map_.end(); }
    // At end, Next stays at end.
    void Next()
    {
        if (cursor_ != map_.end())
            ++cursor_;
    }
    void GetCurrent(K& key, V& value) const
    {
        // At end, a default key and the not-found value.
        if (cursor_ == map_.end()) {
            key = K{};
            value = notFound_;
            return;
        }
        key = cursor_->first;
        value = cursor_->second;
    }
    K CurrentKey() const { return cursor_ == map_.end() ? K{} : cursor_->first; }
    V CurrentValue() const { return cursor_ == map_.end() ? notFound_ : cursor_->second; }

    const V& NotFoundValue() const { return notFound_; }
    // Read-only access for code that walks the map without moving its cursor.
    const Map& Items() const { return map_; }

private:
    Map map_;
    V notFound_;
    typename Map::iterator cursor_;
};
