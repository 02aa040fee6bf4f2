/*
 * Reads, writes and filters the accessory catalogue. ReadBytes parses a group count and then, for
 * each group, its key and its unit list, adding each group both to the owning list and to the key
 * map. ReadFile wraps ReadBytes with the existence, open and intact checks, and Load calls
 * ReadFile at most once per run. MatchParts splits a model key at '_' and walks the general group
 * and then the category's group. For each unit it uses MatchUnit to gather the providers whose
 * accessory types fit, keeps units with at least one such provider, and stable-sorts the result by
 * group name. Matched providers point at the catalogue's own accessory types, so those lists must
 * outlive any matched list built from them.
 */
#include "classic/catalogue/PartMeta.h"

#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"
#include "platform/base/SafeFile.h"

#include <algorithm>
#include <memory>

namespace classic {

bool CMatchSubName::ReadFrom(ClassicReader& in)
{
    // The result depends on the reader's state rather than on the tokens, so a cut list gives
    // false even though Tokens may hold a partial read.
    Tokens = in.TextList();
    return in.Ok();
}

void CMatchSubName::WriteTo(ClassicWriter& out) const { out.TextList(Tokens); }

// Example: the pattern {"?a","200"} fits the model key "K_200", whose tokens are {"K","200"}. It
// does not fit "K_200_L", because the token counts differ.
bool CMatchSubName::Fits(const std::vector<std::string>& modelTokens) const
{
    if (Tokens.size() != modelTokens.size())
        return false;
    for (std::size_t i = 0; i < Tokens.size(); ++i) {
        const std::string& t = Tokens[i];
        // An empty pattern token rejects the model even when the model's token at that place is
        // also empty, as the middle token of "A__B" is.
        if (t.empty())
            return false;
        if (t[0] != '?' && t != modelTokens[i])
            return false;
    }
    return true;
}

bool CPartSpec::ReadFrom(ClassicReader& in)
{
    // The fields are read in the same order WriteTo writes them, so the two must change together.
    Name = in.Text();
    ReadRecordList(in, Patterns);
    Weight = in.Double();
    FirstText = in.Text();
    SecondText = in.Text();
    return in.Ok();
}

void CPartSpec::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    WriteRecordList(out, Patterns);
    out.Double(Weight);
    out.Text(FirstText);
    out.Text(SecondText);
}

bool CPartSpec::Fits(const std::vector<std::string>& modelTokens) const
{
    // The const_cast only reaches Count and Get; nothing in the list is changed.
    auto& patterns = const_cast<CMyList<CMatchSubName>&>(Patterns);
    // An accessory type with no pattern fits every model.
    if (patterns.Count() == 0)
        return true;
    for (int i = 0; i < patterns.Count(); ++i)
        if (patterns.Get(i)->Fits(modelTokens))
            return true;
    return false;
}

void CPartSpec::Assign(const CPartSpec& other)
{
    Name = other.Name;
    // Patterns are copied deep, so this spec owns its copies whatever the source's ownership was.
    Patterns.Clear();
    auto& patterns = const_cast<CMyList<CMatchSubName>&>(other.Patterns);
    for (int i = 0; i < patterns.Count(); ++i)
        Patterns.Add(new CMatchSubName(*patterns.Get(i)));
    Weight = other.Weight;
    FirstText = other.FirstText;
    SecondText = other.SecondText;
}

bool CPartProvider::ReadFrom(ClassicReader& in)
{
    Name = in.Text();
    ReadRecordList(in, Specs);
    return in.Ok();
}

void CPartProvider::WriteTo(ClassicWriter& out) const
{
    out.Text(Name);
    WriteRecordList(out, Specs);
}

bool CPartMetaUnit::ReadFrom(ClassicReader& in)
{
    GroupName = in.Text();
    Name = in.Text();
    Required = in.Flag();
    Caption = in.Text();
    ReadRecordList(in, Providers);
    return in.Ok();
}

void CPartMetaUnit::WriteTo(ClassicWriter& out) const
{
    out.Text(GroupName);
    out.Text(Name);
    out.Flag(Required);
    out.Text(Caption);
    WriteRecordList(out, Providers);
}

void CPartProvider_Matched::Assign(const CPartProvider_Matched& other)
{
    Specs.Clear();
    // Ownership is switched on because the specs added here are new copies. A provider filled by
    // MatchUnit keeps the non-owning default and borrows the catalogue's specs.
    Specs.SetOwns(true);
    auto& specs = const_cast<CMyList<CPartSpec>&>(other.Specs);
    for (int i = 0; i < specs.Count(); ++i) {
        auto copy = std::make_unique<CPartSpec>();
        copy->Assign(*specs.Get(i));
        Specs.Add(copy.release());
    }
    Name = other.Name;
}

void CPartMetaUnit_Matched::Assign(const CPartMetaUnit_Matched& other)
{
    // Without this guard, clearing Providers would destroy the list that is about to be copied.
    if (this == &other)
        return;
    Providers.Clear();
    auto& providers = const_cast<CMyList<CPartProvider_Matched>&>(other.Providers);
    for (int i = 0; i < providers.Count(); ++i) {
        auto copy = std::make_unique<CPartProvider_Matched>();
        copy->Assign(*providers.Get(i));
        Providers.Add(copy.release());
    }
    Name = other.Name;
    Required = other.Required;
    Caption = other.Caption;
    GroupName = other.GroupName;
}

// Example: "A_B_" gives "A", "B", "". A trailing separator adds a final empty token.
std::vector<std::string> SplitModelKey(std::string_view text, char separator)
{
    // In memory the key is UTF-8, whose bytes of a multi-byte character are all above 0x7F, so a
    // separator found here is always the character itself, never the second byte of a Chinese
    // character as in the key's 8-bit form.
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            tokens.emplace_back(text.substr(start));
            return tokens;
        }
        tokens.emplace_back(text.substr(start, at - start));
        // start can reach text.size(), where substr yields the empty final token.
        start = at + 1;
    }
}

void CPartMetaManager::Clear()
{
    groupMap_.Clear();
    groups_.Clear();
}

Units_Data* CPartMetaManager::AddGroup(const std::string& key)
{
    auto* group = new Units_Data(key);
    groups_.Add(group);
    groupMap_.Add(key, group);
    return group;
}

void CPartMetaManager::Load()
{
    // loaded_ is set even after a failed read, so a missing or damaged file stays empty for the
    // rest of the run.
    if (loaded_)
        return;
    ReadFile(platform::ResolveCaseInsensitive(platform::ProgramFolder() + platform::DesignPath("lib\\data\\part.dat")));
    loaded_ = true;
}

bool CPartMetaManager::ReadFile(const std::string& path)
{
    // Clearing first means a missing or unopenable file leaves an empty catalogue and still
    // returns true.
    Clear();
    platform::FileBytes file;
    if (!platform::FileExists(path) || !file.Open(path))
        return true;
    platform::UserText error;
    if (ReadBytes(file.Bytes(), &error)) {
        // If the file changed while being read, the parsed groups are discarded and reported like
        // a damaged file.
        if (file.Intact())
            return true;
        Clear();
        error = ChangedWhileReadReason();
    }
    ReportDamagedFile(path, error, "CPartMetaManager *");
    return false;
}

bool CPartMetaManager::ReadBytes(std::string_view bytes, platform::UserText* error)
{
    Clear();
    ClassicReader in(bytes);
    const int groups = in.Count(Units_Data::MinBytes);
    for (int g = 0; g < groups && in.Ok(); ++g) {
        // The group stays in the unique_ptr until its units are fully read, so a group cut short
        // is freed instead of being kept.
        auto group = std::make_unique<Units_Data>(in.Text());
        ReadRecordList(in, *group);
        if (!in.Ok())
            break;
        Units_Data* kept = group.release();
        // The list owns the group and the map only points at it; AddGroup keeps the same pairing.
        groups_.Add(kept);
        groupMap_.Add(kept->Key, kept);
    }
    if (in.Ok())
        return true;
    // A damaged file leaves no half-read catalogue behind.
    Clear();
    if (error)
        *error = in.Error();
    return false;
}

std::string CPartMetaManager::FileBytes() const
{
    // This writes the exact layout ReadBytes parses (group count, then each key and unit list), so
    // feeding the result back to ReadBytes rebuilds the same groups.
    ClassicWriter out;
    auto& groups = const_cast<CMyList<Units_Data>&>(groups_);
    out.Count(static_cast<std::size_t>(groups.Count()));
    for (int g = 0; g < groups.Count(); ++g) {
        out.Text(groups.Get(g)->Key);
        WriteRecordList(out, *groups.Get(g));
    }
    return out.Take();
}

Units_Data* CPartMetaManager::GetUnits(const std::string& key)
{
    Load();
    return groupMap_.Get(key);
}

void CPartMetaManager::MatchUnit(CPartMetaUnit& unit, const std::vector<std::string>& tokens,
                                 CPartMetaUnit_Matched& matched)
{
    // Providers are added in catalogue order, and only those with a fitting type get an entry.
    for (int p = 0; p < unit.Providers.Count(); ++p) {
        CPartProvider* provider = unit.Providers.Get(p);
        CPartProvider_Matched* target = nullptr;
        for (int s = 0; s < provider->Specs.Count(); ++s) {
            CPartSpec* spec = provider->Specs.Get(s);
            if (!spec->Fits(tokens))
                continue;
            // The matched provider is created on the first fitting accessory type, so providers
            // with none leave no empty entry.
            if (!target) {
                target = new CPartProvider_Matched();
                target->Name = provider->Name;
                matched.Providers.Add(target);
            }
            // This adds the catalogue's own spec; the matched list does not delete it.
            target->Specs.Add(spec);
        }
    }
}

void CPartMetaManager::MatchParts(const std::string& modelKey, const std::string& category,
                                  CMyList<CPartMetaUnit_Matched>& list)
{
    Load();
    // Example: "FK_500_4" gives the tokens "FK", "500", "4", which are compared position by
    // position with each pattern.
    const std::vector<std::string> tokens = SplitModelKey(modelKey, '_');
    // The general group first, then the category's; an empty category is the general group itself
    // and is not searched a second time.
    std::vector<std::string> keys = {std::string()};
    if (!category.empty())
        keys.push_back(category);
    for (const std::string& key : keys) {
        Units_Data* group = groupMap_.Get(key);
        if (!group)
            continue;
        for (int u = 0; u < group->Count(); ++u) {
            CPartMetaUnit* unit = group->Get(u);
            // A unit with no fitting provider is freed when the loop continues.
            auto matched = std::make_unique<CPartMetaUnit_Matched>();
            MatchUnit(*unit, tokens, *matched);
            if (matched->Providers.Count() == 0)
                continue;
            matched->Name = unit->Name;
            matched->Required = unit->Required;
            matched->Caption = unit->Caption;
            matched->GroupName = unit->GroupName;
            list.Add(matched.release());
        }
    }
    // Sorted by group name as the 8-bit texts compare, equal names keeping their order.
    std::vector<CPartMetaUnit_Matched*> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Get(i));
    // Units already in the list before this call are sorted together with the new ones.
    std::stable_sort(items.begin(), items.end(), [](const CPartMetaUnit_Matched* a, const CPartMetaUnit_Matched* b) {
        return platform::Cp936Compare(a->GroupName, b->GroupName) < 0;
    });
    // Ownership is turned off so that Clear detaches the items without deleting them. The old
    // ownership is then restored before the items are re-added in sorted order.
    const bool owns = list.Owns();
    list.SetOwns(false);
    list.Clear();
    list.SetOwns(owns);
    for (CPartMetaUnit_Matched* item : items)
        list.Add(item);
}

} // namespace classic
