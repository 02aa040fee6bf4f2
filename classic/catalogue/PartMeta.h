#pragma once
// The accessory catalogue "lib\data\part.dat": groups of accessory units (the general group with
// the empty key, and one group per category), their providers (brands), each provider's
// accessory types, and the model-name patterns that say which fan models an accessory type fits.
// The file has no header; it is read once per run.
#include "classic/catalogue/CatalogueRecord.h"
#include "common/MyList.h"
#include "platform/base/UserText.h"

#include <string>
#include <string_view>
#include <vector>

namespace classic {

// One model-name pattern: its tokens. A token beginning with '?' matches any model token.
struct CMatchSubName {
    static constexpr std::size_t MinBytes = 4;
    std::vector<std::string> Tokens;
    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
    // Same token count, and every token non-empty and either "?..." or equal to the model's token.
    bool Fits(const std::vector<std::string>& modelTokens) const;
};

struct CPartSpec {
    static constexpr std::size_t MinBytes = 4 + 4 + 8 + 4 + 4;
    std::string Name;
    CMyList<CMatchSubName> Patterns;
    double Weight = 0;
    std::string FirstText;   // class code; "DJ" marks a motor
    std::string SecondText;  // description; for a motor "power/poles"

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
    // No pattern at all, or one pattern that fits.
    bool Fits(const std::vector<std::string>& modelTokens) const;
    void Assign(const CPartSpec& other);
};

struct CPartProvider {
    static constexpr std::size_t MinBytes = 4 + 4;
    CMyList<CPartSpec> Specs;
    std::string Name;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

inline constexpr std::string_view MotorGroupName = "dj";

struct CPartMetaUnit {
    static constexpr std::size_t MinBytes = 4 + 4 + 1 + 4 + 4;
    std::string GroupName;  // "dj" marks motors
    std::string Name;       // the accessory's key
    bool Required = false;
    std::string Caption;
    CMyList<CPartProvider> Providers;

    bool ReadFrom(ClassicReader& in);
    void WriteTo(ClassicWriter& out) const;
};

// A provider with the accessory types that fit one model. Filled by matching, its accessory types
// are the catalogue's own (not owned); a copy made by Assign owns copies of them.
struct CPartProvider_Matched {
    CMyList<CPartSpec> Specs{false};
    std::string Name;
    void Assign(const CPartProvider_Matched& other);
};

// An accessory unit filtered for one fan model.
struct CPartMetaUnit_Matched {
    CMyList<CPartProvider_Matched> Providers;
    std::string Name;
    bool Required = false;
    std::string Caption;
    std::string GroupName;
    void Assign(const CPartMetaUnit_Matched& other);
};

// One group of units under its key.
class Units_Data : public CMyList<CPartMetaUnit> {
public:
    static constexpr std::size_t MinBytes = 4 + 4;
    explicit Units_Data(std::string key = {}) : CMyList<CPartMetaUnit>(true), Key(std::move(key)) {}
    std::string Key;
};

// The model key split at the separator; empty tokens count ("A__B" gives A, "", B; "" gives one
// empty token).
std::vector<std::string> SplitModelKey(std::string_view text, char separator);

class CPartMetaManager {
public:
    // Reads "lib\data\part.dat" of the program folder once; a missing or damaged file is not
    // tried again while the program runs.
    void Load();
    // Replaces the contents by the file's; a missing file gives an empty catalogue and true. A
    // damaged file gives false, an empty catalogue and a message.
    bool ReadFile(const std::string& path);
    bool IsLoaded() const { return loaded_; }

    // The group of that key (after Load); null when the file has none.
    Units_Data* GetUnits(const std::string& key);
    // Appends the units of the general group and then of the category's group that fit the model
    // key, each with the providers and accessory types that fit, then sorts the list by group name
    // (CP936 byte order, equal names keeping their order).
    void MatchParts(const std::string& modelKey, const std::string& category, CMyList<CPartMetaUnit_Matched>& list);
    // Fills the matched unit's providers with the accessory types of the unit that fit the tokens.
    void MatchUnit(CPartMetaUnit& unit, const std::vector<std::string>& tokens, CPartMetaUnit_Matched& matched);

    CMyList<Units_Data>& Groups() { return groups_; }
    // Appends a group (as reading does): the map points to it.
    Units_Data* AddGroup(const std::string& key);

    // The file's bytes.
    std::string FileBytes() const;
    bool ReadBytes(std::string_view bytes, platform::UserText* error = nullptr);

private:
    void Clear();

    bool loaded_ = false;
    CMyList<Units_Data> groups_;
    CMyMap<std::string, Units_Data*> groupMap_;
};

} // namespace classic
