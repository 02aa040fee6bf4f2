#pragma once
// One accessory chosen for a selection item: which provider, which accessory unit, which
// variant and how many. The names are the accessory catalogue's keys, so the item can find
// the variant again (FindPartSpec) for its weight and its motor text.
#include "classic/catalogue/ClassicStream.h"
#include "classic/project/ProjectWriter.h"

#include <cstdint>
#include <string>

namespace classic {

class CPartUnit {
public:
    // Three empty texts and the count: the least a stored accessory takes.
    static constexpr std::size_t MinBytes = 4 + 4 + 4 + 4;

    std::string Brand; // the provider's name
    std::string Part;  // the accessory unit's name
    std::string Spec;  // the variant's name
    std::int32_t Quantity = 0;

    void Assign(const CPartUnit& other) { *this = other; }
    void Write(ProjectWriter& out) const;
    // False when the bytes end inside the accessory.
    bool Read(ClassicReader& in);

    bool operator==(const CPartUnit&) const = default;
};

} // namespace classic
