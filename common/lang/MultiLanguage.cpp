/*
 * Implements the translation service. A language folder's config.ini lists the languages, and the
 * chosen language's XML file is loaded into named groups that map keys to texts; lookups go
 * through those groups. Switching language reloads the groups and makes every bound translator in
 * the registry re-apply itself. A process-wide flag switches every group into collection mode,
 * where each lookup records its key and default instead, and Shutdown writes the recorded table as
 * a template. Group pointers handed out stay valid only until the next file load, which clears
 * every group.
 */
#include "common/lang/MultiLanguage.h"

#include "common/xml/XMLDocument.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Encoding.h"
#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace {

// A function-local static, so the flag starts false (normal mode) before any service exists and is
// shared by every instance and revision.
bool& CollectModeFlag()
{
    static bool collect = false;
    return collect;
}

// Holds the process-wide service. Startup replaces it, destroying any earlier one, and Shutdown
// empties it, after which GetInstance makes a fresh empty one.
std::unique_ptr<CMultiLanguage>& InstanceSlot()
{
    static std::unique_ptr<CMultiLanguage> instance;
    return instance;
}

std::string LowerAscii(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// INI integers are read as long long. Out-of-range values saturate rather than wrap, e.g.
// 5000000000 becomes 2147483647.
int ClampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// "%s\%s" of the original, with '/' and the name resolved against what is on disk.
std::string InFolder(const std::string& folder, const std::string& name)
{
    return platform::ResolveCaseInsensitive(platform::IncludeTrailingSlash(platform::DesignPath(folder)) +
                                            platform::DesignPath(name));
}

} // namespace

// ---- CMultiLgGroup ---------------------------------------------------------------------------

std::string CMultiLgGroup::Translate(const std::string& key, const std::string& def)
{
    // Collection mode is tested first, so even an empty key is recorded there; the empty-key rule
    // below applies only in normal mode.
    if (CMultiLanguage::IsCollectMode()) {
        Add(key, def);
        return def;
    }
    if (key.empty() && revision_ == LgRevision::Current)
        return def;
    return Exists(key) ? Get(key) : def;
}

std::string CMultiLgGroup::TranslateWide(const std::u16string& key, const std::string& def)
{
    // Unlike Translate, there is no empty-key test: an empty UTF-16 key is looked up (or recorded)
    // in both revisions.
    const std::string utf8 = Utf16ToUtf8(key);
    if (CMultiLanguage::IsCollectMode()) {
        Add(utf8, def);
        return def;
    }
    return Exists(utf8) ? Get(utf8) : def;
}

// ---- CLgTranslator ---------------------------------------------------------------------------

CLgTranslator::CLgTranslator() { Registry().Add(this); }

CLgTranslator::~CLgTranslator()
{
    CMyList<CLgTranslator>& registry = Registry();
    // Removes this translator, so LoadAndReapply never calls it after destruction.
    registry.Delete(registry.IndexOf(this), 0);
}

CMyList<CLgTranslator>& CLgTranslator::Registry()
{
    static auto* registry = new CMyList<CLgTranslator>(false);
    return *registry;
}

// ---- CMultiLanguage --------------------------------------------------------------------------

CMultiLanguage::CMultiLanguage(LgRevision revision)
    : revision_(revision), table_(nullptr), spare_(nullptr), languageTable_(nullptr)
{
}

CMultiLanguage::~CMultiLanguage() = default;

CMultiLanguage& CMultiLanguage::GetInstance()
{
    std::unique_ptr<CMultiLanguage>& slot = InstanceSlot();
    // Lazily makes a current-revision service that has read no folder, so the returned reference
    // always refers to a live object.
    if (!slot)
        slot = std::make_unique<CMultiLanguage>(LgRevision::Current);
    return *slot;
}

void CMultiLanguage::Startup(LgRevision revision)
{
    // The assignment frees any earlier service, and with it its groups and every GetGroup pointer
    // taken from it. Registered translators stay, as the registry is separate from the service.
    InstanceSlot() = std::make_unique<CMultiLanguage>(revision);
    InstanceSlot()->LoadConfig(platform::ProgramFolder() + "lg/");
}

void CMultiLanguage::Shutdown()
{
    std::unique_ptr<CMultiLanguage>& slot = InstanceSlot();
    if (!slot)
        return;
    const std::string templatePath = platform::ProgramFolder() + "template.lg";
    // WriteTemplate throws when the file cannot be written. The message is shown, and any
    // exception from showing it is swallowed, so shutdown still goes on to save and free the
    // service.
    try {
        if (IsCollectMode())
            slot->WriteTemplate(templatePath);
    } catch (const std::exception& e) {
        try {
            platform::MessageBox(e.what(), platform::CaptionError, platform::MB_OK | platform::MB_ICONERROR);
        } catch (...) {
        }
    } catch (...) {
    }
    // The current revision already saved the code on each SetLanguage, so only the classic one
    // saves here.
    if (slot->revision_ == LgRevision::Classic) {
        try {
            slot->SaveConfig();
        } catch (...) {
        }
    }
    slot.reset();
}

void CMultiLanguage::SetCollectMode(bool translate)
{
    // The message is shown only when entering collection mode; turning it off is silent.
    if (!translate)
        platform::ShowMessage(CollectModeMessage);
    CollectModeFlag() = !translate;
}

bool CMultiLanguage::IsCollectMode() { return CollectModeFlag(); }

void CMultiLanguage::LoadConfig(const std::string& folder)
{
    folder_ = folder;
    // Earlier entries are dropped even when this folder has no config.ini; in that case the groups
    // and current code from before stay.
    languages_.Clear();
    languageTable_.Clear();

    const std::string path = InFolder(folder_, "config.ini");
    if (!platform::FileExists(path))
        return;
    const platform::IniFile ini(path);
    // Falls back to the code cn when the setting section or its default key is absent.
    const std::string code = ini.ReadString("setting", "default", "cn");
    for (const std::string& section : ini.ReadSections()) {
        // Every other section is a language. The comparison ignores ASCII case, so a section named
        // Setting is skipped too.
        if (LowerAscii(section) == "setting")
            continue;
        auto* language = new CLgParam;
        language->name = section;
        language->fileName = ini.ReadString(section, "filename", "");
        language->fontName = ini.ReadString(section, "font-name", "宋体");
        // The two revisions read different font keys; the fields a revision does not read keep
        // their defaults.
        if (revision_ == LgRevision::Current) {
            language->sizeChange = ClampToInt(ini.ReadInteger(section, "dissize", 0));
            language->charset = ClampToInt(ini.ReadInteger(section, "charset", 0));
        } else {
            language->fontSize = ClampToInt(ini.ReadInteger(section, "font-size", 10));
        }
        languages_.Add(language);
        languageTable_.Add(section, language);
    }

    // The code may already be current from another folder's config.ini (the program folder's "lg"
    // read at start-up): this folder's file is still the one to show, so it is loaded here, where
    // SetLanguage would leave the other folder's groups in place.
    if (code == current_) {
        // If this folder does not list the code, the loop finds nothing and the previously loaded
        // groups are kept.
        const int count = languages_.Count();
        for (int i = 0; i < count; ++i) {
            CLgParam* language = languages_.Get(i);
            if (language->name == code) {
                // When the resolved path equals the loaded one, nothing is reloaded and
                // translators are not re-applied.
                if (LanguageFilePath(*language) != loadedFile_)
                    LoadAndReapply(*language);
                break;
            }
        }
        return;
    }
    if (revision_ == LgRevision::Current)
        SetLanguage(code, true);
    else
        SetLanguage(code);
}

std::string CMultiLanguage::LanguageFilePath(const CLgParam& language) const
{
    return InFolder(folder_, language.fileName);
}

void CMultiLanguage::LoadAndReapply(const CLgParam& language)
{
    // Groups are replaced before any translator runs, so each Reapply looks up the new file.
    LoadLanguageFile(LanguageFilePath(language));
    CMyList<CLgTranslator>& registry = CLgTranslator::Registry();
    const int count = registry.Count();
    // count is taken before the loop, so translators registered during a Reapply are not visited.
    // The second test stops the loop if a Reapply destroyed translators and the list shrank, e.g.
    // count is 3 but only 2 remain after the first call.
    for (int i = 0; i < count && i < registry.Count(); ++i) {
        CLgTranslator* translator = registry.Get(i);
        if (translator && translator->IsBound())
            translator->Reapply();
    }
}

void CMultiLanguage::SetLanguage(const std::string& code, bool reload)
{
    // An unchanged code returns before any reload or save, even with reload true.
    if (code == current_)
        return;
    // current_ changes even when the code is not listed; then nothing loads, the old groups stay
    // and GetCurrentParam returns null.
    current_ = code;
    if (reload) {
        const int count = languages_.Count();
        for (int i = 0; i < count; ++i) {
            CLgParam* language = languages_.Get(i);
            if (language->name == code) {
                LoadAndReapply(*language);
                break;
            }
        }
    }
    // The current revision writes the code into config.ini at once; the classic one writes it at
    // Shutdown.
    if (revision_ == LgRevision::Current)
        SaveConfig();
}

void CMultiLanguage::SetLanguage(const std::string& code)
{
    SetLanguage(code, true);
}

void CMultiLanguage::ClearGroups()
{
    // table_ and spare_ only map names to groups that owned_ also lists, so all three are emptied
    // together and GetGroup pointers become invalid.
    table_.Clear();
    spare_.Clear();
    owned_.Clear();
}

void CMultiLanguage::LoadLanguageFile(const std::string& path)
{
    ClearGroups();
    // Recorded before the checks, so a missing or unparseable file still counts as loaded: it
    // leaves no groups, and every lookup returns its default.
    loadedFile_ = path;
    if (!platform::FileExists(path))
        return;
    CXMLDocument document;
    if (!document.Load(path))
        return;
    CXMLNode* root = document.GetRoot();
    CXMLNode* trans = nullptr;
    // GetChildCount loads the children that GetChild then reads; only the first child named trans
    // is used.
    const int count = root->GetChildCount();
    for (int i = 0; i < count && !trans; ++i)
        if (root->GetChild(i)->Name() == "trans")
            trans = root->GetChild(i);
    if (!trans)
        return;
    const int groups = trans->GetChildCount();
    // Every child of trans is a group, whatever its element name. A missing name attribute on a
    // group or item, or a missing value attribute, reads as empty.
    for (int g = 0; g < groups; ++g) {
        CXMLNode* node = trans->GetChild(g);
        const std::string name = node->GetAttribute("name");
        auto* group = new CMultiLgGroup(name, revision_);
        const int items = node->GetChildCount();
        for (int i = 0; i < items; ++i) {
            CXMLNode* item = node->GetChild(i);
            group->Add(item->GetAttribute("name"), item->GetAttribute("value"));
        }
        owned_.Add(group);
        table_.Add(name, group);
    }
}

CMultiLgGroup* CMultiLanguage::GetGroup(const std::string& name)
{
    if (table_.Exists(name))
        return table_.Get(name);
    // In collection mode a new group goes into table_, so its recorded keys reach the template.
    if (IsCollectMode()) {
        auto* group = new CMultiLgGroup(name, revision_);
        owned_.Add(group);
        table_.Add(name, group);
        return group;
    }
    // In normal mode a name the file lacks gets one empty group, made once and reused. Lookups
    // then return their defaults, while Groups and the template still show only the file's groups.
    if (spare_.Exists(name))
        return spare_.Get(name);
    auto* group = new CMultiLgGroup(name, revision_);
    owned_.Add(group);
    spare_.Add(name, group);
    return group;
}

std::string CMultiLanguage::TranslateByGroupName(const std::string& group, const std::string& key, const std::string& def)
{
    if (table_.Exists(group))
        return table_.Get(group)->Translate(key, def);
    // Normal mode never makes a group here: a group name missing from the file returns def
    // unchanged.
    if (!IsCollectMode())
        return def;
    return GetGroup(group)->Translate(key, def);
}

const CLgParam* CMultiLanguage::GetCurrentParam() const
{
    if (revision_ == LgRevision::Classic)
        return nullptr;
    return languageTable_.Get(current_);
}

void CMultiLanguage::SaveConfig()
{
    // Writes only when the folder exists on disk; an empty folder_ (no config read yet) writes
    // nothing.
    const std::string folder = platform::ResolveCaseInsensitive(platform::DesignPath(folder_));
    if (folder.empty() || !platform::DirectoryExists(folder))
        return;
    platform::IniFile ini(InFolder(folder, "config.ini"));
    // Only the default key is written; the language sections are left as they are.
    ini.WriteString("setting", "default", current_);
}

void CMultiLanguage::WriteTemplate(const std::string& path) const
{
    CXMLDocument document;
    CXMLNode* root = document.GetRoot();
    root->SetName("root");
    root->SetAttribute("language", "cn");
    CXMLNode* trans = document.AddChild(root, "trans");
    // Groups are written in table_ order. In normal mode these are only the loaded file's groups;
    // in collection mode they also include those made by GetGroup.
    for (const auto& [name, group] : table_.Items()) {
        CXMLNode* node = document.AddChild(trans, "group");
        node->SetAttribute("name", name);
        std::vector<std::pair<std::string, std::string>> items(group->Items().begin(), group->Items().end());
        // The current revision kept its keys as UTF-16 and ordered them so; the classic one by
        // their code-page bytes, which is the group's own order.
        if (revision_ == LgRevision::Current) {
            // UTF-16 order differs from UTF-8 byte order only above U+FFFF. U+FF01 comes before
            // U+1F600 in UTF-8 (EF before F0) but after it in UTF-16 (FF01 above D83D).
            // stable_sort keeps equal keys in group order.
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return Utf8ToUtf16(a.first) < Utf8ToUtf16(b.first);
            });
        }
        for (const auto& [key, text] : items) {
            CXMLNode* item = document.AddChild(node, "item");
            item->SetAttribute("name", key);
            item->SetAttribute("value", text);
            // The default text goes into both value and remark.
            item->SetAttribute("remark", text);
        }
    }
    document.SaveToFile(path);
}

std::u16string ToWideGbk(std::string_view cp936)
{
    // Bytes from the first NUL on are dropped, e.g. the bytes a, b, NUL, c, d give ab.
    const auto zero = cp936.find('\0');
    if (zero != std::string_view::npos)
        cp936 = cp936.substr(0, zero);
    return Utf8ToUtf16(platform::Cp936ToUtf8(cp936));
}
