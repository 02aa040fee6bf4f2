#pragma once
// Readers of one field of a catalogue table, found once per selection instead of once per row. Each
// reads a row as its named getter does; a field that is missing or of a refused kind is read
// through that getter, which reports it and raises, so such a row fails exactly as it would by name.
#include "common/catalogue/MyTable.h"
#include "platform/base/Numbers.h"
#include "selection/FanKindCommon.h"

#include <string>
#include <string_view>

// A numeric field read as GetFloat reads it. The name must outlive the reader (callers pass
// literals).
class NumberField {
public:
    NumberField(const CMyTable& table, std::string_view name) : name_(name), field_(table.FindField(name))
    {
        fast_ = field_ && field_->type != CT_TEXT && field_->storage >= CT_TEXT && field_->storage <= CT_FLOAT &&
                field_->Elements() >= 1;
    }
    double operator()(const CMyRecord& r) const
    {
        if (!fast_)
            return r.GetFloat(name_);
        const CMyValue v = r.Value(*field_);
        if (const double* d = v.Doubles())
            return d[0];
        return field_->storage == CT_TEXT ? platform::CStrtod(v.TextAt(0)) : v.NumberAt(0);
    }

private:
    std::string_view name_;
    const CMyField* field_;
    bool fast_ = false;
};

// A whole-number field read as GetInt reads it, when stored as whole numbers.
class IntField {
public:
    IntField(const CMyTable& table, std::string_view name) : name_(name), field_(table.FindField(name))
    {
        fast_ = field_ && field_->type == CT_INT && field_->storage == CT_INT && field_->Elements() >= 1;
    }
    int operator()(const CMyRecord& r) const { return fast_ ? r.Value(*field_).Ints()[0] : r.GetInt(name_); }

private:
    std::string_view name_;
    const CMyField* field_;
    bool fast_ = false;
};

// A text field read as GetText reads it (a missing field is the empty text).
class TextField {
public:
    TextField(const CMyTable& table, std::string_view name) : name_(name), field_(table.FindField(name)) {}
    std::string operator()(const CMyRecord& r) const
    {
        return field_ && field_->Elements() >= 1 ? r.KeyTextOf(*field_) : r.GetText(name_);
    }
    // Compares without building a text when the field holds texts.
    bool Equals(const CMyRecord& r, std::string_view text) const
    {
        if (field_ && field_->storage == CT_TEXT && field_->Elements() >= 1)
            return r.Value(*field_).Texts()[0] == text;
        return (*this)(r) == text;
    }

private:
    std::string_view name_;
    const CMyField* field_;
};

// The first n coefficients of a curve field, read as ReadFanCurve reads them.
class FanCurveField {
public:
    FanCurveField(const CMyTable& table, std::string_view name, int n)
        : name_(name), field_(table.FindField(name)), n_(n)
    {
        fast_ = field_ && n >= 0 && n <= static_cast<int>(FanCurve{}.c.size()) && field_->Elements() >= n &&
                field_->storage >= CT_DOUBLE && field_->storage <= CT_FLOAT;
    }
    FanCurve operator()(const CMyRecord& r, double x0) const
    {
        if (!fast_)
            return ReadFanCurve(r, name_, n_, x0);
        const CMyValue value = r.Value(*field_);
        FanCurve curve;
        curve.n = n_;
        curve.x0 = x0;
        for (int i = 0; i < n_; ++i)
            curve.c[static_cast<std::size_t>(i)] = value.NumberAt(i);
        return curve;
    }

private:
    std::string_view name_;
    const CMyField* field_;
    int n_;
    bool fast_ = false;
};
