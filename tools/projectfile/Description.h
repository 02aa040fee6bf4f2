/*
 * Turns JSON descriptions into the binary pieces of project files. Fields wraps one JSON object
 * and hands out its fields by name with defaults, recording every name asked for so that its
 * destructor can reject any key never read. DescriptionWriter appends int32s, doubles, bytes,
 * length-prefixed texts, key/value lists and fixed-size candidate records to a ByteWriter, and
 * Take returns what was written. Texts given as JSON strings are converted from UTF-8 to code page
 * 936, while the hex forms write raw bytes, optionally under a length prefix that differs from
 * their size. Every fault goes through Fail as a platform::Exception carrying the path of the
 * offending field.
 */
#pragma once
// Reading the readable descriptions of the project-file generators: the fields of a JSON object by
// name (a misspelt name is an error), hex bytes, and a writer of the pieces both programs' project
// files share: int32, doubles, bytes, length-prefixed code-page-936 texts, key/value lists and
// candidate records.
#include "platform/base/ByteStream.h"
#include "platform/base/Encoding.h"
#include "platform/base/Exception.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <string_view>

namespace projectgen {

using nlohmann::json;

// A candidate record is TextSlots slots of TextSlotSize bytes, 10 × 255 = 2550 bytes, followed by
// ValueSlots (100) doubles, all written whole whether used or not.
inline constexpr int TextSlots = 10;
inline constexpr int TextSlotSize = 255;
inline constexpr int ValueSlots = 100;

// Every description fault ends here, so all messages share the "project description: " prefix
// followed by the field path and the reason.
[[noreturn]] inline void Fail(const std::string& why)
{
    throw platform::Exception("project description: " + why);
}

// Decodes each pair of digits into one byte, upper or lower case, e.g. "4a00" gives the two bytes
// 0x4A and 0x00; an odd count is rejected before any digit is read, and the lambda fails on the
// first character that is not a hex digit.
inline std::string FromHex(const std::string& hex, const std::string& where)
{
    if (hex.size() % 2)
        Fail(where + ": odd number of hex digits");
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const auto digit = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            Fail(where + ": not a hex digit");
        };
        out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
    }
    return out;
}

// Reads the fields of one object, remembering which were used so that a misspelt name is an error.
class Fields {
public:
    // Only a reference to the object is kept, so the JSON must outlive this Fields; a non-object
    // fails at once.
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where))
    {
        if (!object_.is_object())
            Fail(where_ + ": expected an object");
    }
    // noexcept(false) lets the unknown-field check throw from the destructor; it is skipped while
    // another exception is unwinding, because a second throw then would terminate. The check
    // therefore runs when the Fields leaves scope, after all its reads, and reports the first
    // unread key in the object's iteration order.
    ~Fields() noexcept(false)
    {
        if (std::uncaught_exceptions())
            return;
        for (const auto& [key, value] : object_.items())
            if (!used_.count(key))
                Fail(where_ + ": unknown field \"" + key + "\"");
    }

    // The name counts as used even when absent, so asking for an optional field is what makes it
    // an accepted key; the result points into the object, or is null when the key is missing.
    const json* Find(const std::string& name)
    {
        used_.insert(name);
        const auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }
    double Number(const std::string& name, double def)
    {
        const json* v = Find(name);
        if (!v)
            return def;
        if (!v->is_number())
            Fail(where_ + "." + name + ": expected a number");
        return v->get<double>();
    }
    // Booleans are accepted as 1 or 0, so flags such as "useMotorSafetyFactor": true work; a
    // number with a fraction, such as 1.5, is rejected.
    std::int32_t Int(const std::string& name, std::int32_t def)
    {
        const json* v = Find(name);
        if (!v)
            return def;
        if (!v->is_number_integer() && !v->is_boolean())
            Fail(where_ + "." + name + ": expected a whole number");
        return v->is_boolean() ? (v->get<bool>() ? 1 : 0) : v->get<std::int32_t>();
    }
    const std::string& Where() const { return where_; }
    // The count written before a list: "<name>Count" when given, else the list's length.
    std::int32_t CountOf(const std::string& name, const json* list)
    {
        // Reading "<name>Count" through Int also marks it as used; with neither a count nor a list
        // the count is 0, and a count such as 3 over a two-entry list writes 3 while only two
        // entries follow.
        return Int(name + "Count", list ? static_cast<std::int32_t>(list->size()) : 0);
    }

private:
    const json& object_;
    std::string where_;
    std::set<std::string> used_;
};

class DescriptionWriter {
public:
    void Int(std::int32_t v) { out_.WriteInt32(v); }
    void Double(double v) { out_.WriteDouble(v); }
    void Byte(std::int32_t v) { out_.WriteUInt8(static_cast<std::uint8_t>(v)); }
    void Raw(std::string_view bytes) { out_.WriteRaw(bytes); }

    // A text: a JSON string (UTF-8, written in code page 936) or {"length": L, "hex": "..."}.
    void Text(const json* v, const std::string& where)
    {
        // An absent text is written as a zero length with no bytes behind it.
        if (!v) {
            Int(0);
            return;
        }
        if (v->is_string()) {
            const std::string bytes = platform::Utf8ToCp936(v->get<std::string>());
            Int(static_cast<std::int32_t>(bytes.size()));
            Raw(bytes);
            return;
        }
        // In the object form only "hex" and "length" are accepted; length defaults to the decoded
        // byte count, so giving a different length writes a prefix that does not match the bytes.
        Fields raw(*v, where);
        const std::string bytes = FromHex(raw.Find("hex") ? raw.Find("hex")->get<std::string>() : "", where);
        Int(raw.Int("length", static_cast<std::int32_t>(bytes.size())));
        Raw(bytes);
    }
    void Text(Fields& f, const std::string& name, const char* def = "")
    {
        const json* v = f.Find(name);
        if (v) {
            Text(v, f.Where() + "." + name);
        } else {
            const json d = def;
            Text(&d, name);
        }
    }
    // A list of [key, value] text pairs, in the order given, after the count given.
    void Pairs(const json* v, const std::string& where, std::int32_t count)
    {
        // The count goes out first and independently of the list, so it may disagree with the
        // number of pairs; a missing list writes only the count.
        Int(count);
        if (!v)
            return;
        if (!v->is_array())
            Fail(where + ": expected a list of [key, value] pairs");
        for (const json& pair : *v) {
            if (!pair.is_array() || pair.size() != 2)
                Fail(where + ": expected [key, value]");
            // Keys and values each accept either text form, a string or the length/hex object.
            Text(&pair[0], where);
            Text(&pair[1], where);
        }
    }
    void Candidate(const json* v, const std::string& where)
    {
        // Zero-initialised, so unnamed slots and values go out as zero bytes; an absent or null
        // candidate writes kind 0 and an all-zero record.
        char texts[TextSlots][TextSlotSize]{};
        double values[ValueSlots]{};
        std::int32_t kind = 0;
        if (v && !v->is_null()) {
            Fields f(*v, where);
            kind = f.Int("kind", 0);
            if (const json* t = f.Find("texts"))
                for (const auto& [slot, text] : t->items())
                    PutSlot(texts, slot, platform::Utf8ToCp936(text.get<std::string>()), where);
            // "textBytes" is applied after "texts", and PutSlot clears the slot first, so when
            // both name the same slot the raw bytes win.
            if (const json* t = f.Find("textBytes"))
                for (const auto& [slot, hex] : t->items())
                    PutSlot(texts, slot, FromHex(hex.get<std::string>(), where), where);
            if (const json* t = f.Find("values"))
                for (const auto& [slot, value] : t->items())
                    values[SlotIndex(slot, ValueSlots, where)] = value.get<double>();
        }
        // Record layout: kind, then the 2550 text bytes, then the values' raw in-memory doubles.
        Int(kind);
        Raw(std::string_view(&texts[0][0], sizeof texts));
        Raw(std::string_view(reinterpret_cast<const char*>(values), sizeof values));
    }

    std::string Take() { return out_.Take(); }

private:
    static int SlotIndex(const std::string& slot, int count, const std::string& where)
    {
        // The round trip through to_string rejects any spelling but the plain decimal one: "07"
        // parses to 7, which prints as "7", so it fails, as do "+1", " 1" and "1x".
        const int i = std::atoi(slot.c_str());
        if (slot.empty() || i < 0 || i >= count || std::to_string(i) != slot)
            Fail(where + ": no slot \"" + slot + "\"");
        return i;
    }
    static void PutSlot(char (&texts)[TextSlots][TextSlotSize], const std::string& slot, const std::string& bytes,
                        const std::string& where)
    {
        char* field = texts[SlotIndex(slot, TextSlots, where)];
        // Exactly 255 bytes is allowed and fills the slot with no zero byte at its end.
        if (bytes.size() > TextSlotSize)
            Fail(where + ": text slot " + slot + " longer than 255 bytes");
        std::memset(field, 0, TextSlotSize);
        std::memcpy(field, bytes.data(), bytes.size());
    }

    platform::ByteWriter out_;
};


} // namespace projectgen
