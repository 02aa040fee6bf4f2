#pragma once
// The translation service: every visible text of the four programs passes through it.
//
// Source texts are the Chinese texts written in the programs; a language file gives, per group,
// the text to show instead. Texts written in code use as group their class's type name as RTTI
// spelt a pointer to it ("TMainUnit *"), key and default both the Chinese text; forms are
// translated by their CLgForm in the group "form_" + the form's name.
//
// Two revisions live side by side: the current one (Norvo4, Renovo) and the classic one (Norvo,
// Drawlo). They differ in the keys of config.ini, in when the language code is saved, in fonts
// (classic forms get none), in the empty key (classic looks it up like any other) and in
// TranslateByGroupName (classic only).
//
// Lifetime: each program's entry point creates the process-wide service (Startup reads "lg/"
// beside the program, as the original's unit start-up did), then the selection programs and the
// updater switch to normal mode and read "lib/lg/". Shutdown writes the collection template
// ("template.lg") and, in the classic revision, the current language into config.ini. Keys are
// UTF-8 like every text in memory, so one key matches whatever encoding its language file had.
#include "common/MyList.h"
#include "platform/base/UserText.h"

#include <memory>
#include <string>
#include <string_view>

enum class LgRevision {
    Current, // Norvo4 and Renovo
    Classic, // Norvo and Drawlo
};

// One language: one section of config.ini.
struct CLgParam {
    std::string name;            // the section name, the language code
    std::string fileName;        // "filename"
    std::string fontName = "宋体"; // "font-name"
    int charset = 0;             // "charset" (current revision); Qt fonts are Unicode, so it is kept only
    int sizeChange = 0;          // "dissize": points added to a font's size (current revision)
    int fontSize = 10;           // "font-size" (classic revision; read, not used)
};

// One group of texts: key -> translation.
class CMultiLgGroup : public CMyMap<std::string, std::string> {
public:
    CMultiLgGroup(std::string name, LgRevision revision) : name_(std::move(name)), revision_(revision) {}

    const std::string& Name() const { return name_; }

    // Normal mode: the translation of the key, else the default (the current revision never
    // looks up an empty key). Collection mode: records key -> default and returns the default.
    std::string Translate(const std::string& key, const std::string& def);
    // The same for a key held as UTF-16 (also looked up when empty).
    std::string TranslateWide(const std::u16string& key, const std::string& def);

private:
    std::string name_;
    LgRevision revision_;
};

// The registry of form translators (CLgForm derives from it). A translator is listed from its
// construction to its destruction, in construction order; the service re-applies every bound one
// after a language file was loaded. The registry itself is never destroyed, so it outlives every
// form, including forms that are static objects.
class CLgTranslator {
public:
    CLgTranslator();
    virtual ~CLgTranslator();
    CLgTranslator(const CLgTranslator&) = delete;
    CLgTranslator& operator=(const CLgTranslator&) = delete;

    virtual bool IsBound() const = 0;
    // Translates the bound form again and tells it its texts changed.
    virtual void Reapply() = 0;

    static CMyList<CLgTranslator>& Registry();
};

class CMultiLanguage {
public:
    explicit CMultiLanguage(LgRevision revision = LgRevision::Current);
    ~CMultiLanguage();
    CMultiLanguage(const CMultiLanguage&) = delete;
    CMultiLanguage& operator=(const CMultiLanguage&) = delete;

    // The process-wide service. Until Startup it is an empty service of the current revision that
    // read nothing, so code under test can translate without a program around it.
    static CMultiLanguage& GetInstance();
    // Makes the process-wide service of a revision and reads config.ini of "lg/" beside the program.
    static void Startup(LgRevision revision);
    // Writes the collection template (collection mode) and, classic revision, the current code
    // into config.ini; then frees the service. Failures are shown, never raised.
    static void Shutdown();

    // true: normal mode (translate); false: collection mode, announced by a message first.
    static void SetCollectMode(bool translate);
    static bool IsCollectMode();

    void LoadConfig(const std::string& folder);
    // Current revision. Classic callers use SetLanguage(code).
    void SetLanguage(const std::string& code, bool reload);
    void SetLanguage(const std::string& code);
    void LoadLanguageFile(const std::string& path);
    // Never null. Valid until the next language file is loaded: fetch it at each use.
    CMultiLgGroup* GetGroup(const std::string& name);
    // Classic revision: a group the table lacks gives the default and is not made (normal mode).
    std::string TranslateByGroupName(const std::string& group, const std::string& key, const std::string& def);
    // The current language's entry; null when the code is not listed, and always in the classic revision.
    const CLgParam* GetCurrentParam() const;
    void SaveConfig();

    LgRevision Revision() const { return revision_; }
    const std::string& CurrentLanguage() const { return current_; }
    const std::string& Folder() const { return folder_; }
    int LanguageCount() const { return languages_.Count(); }
    const CLgParam* Language(int index) const { return const_cast<CMyList<CLgParam>&>(languages_).Get(index); }
    // The group table (groups of the language file and, in collection mode, recorded ones).
    const CMyMap<std::string, CMultiLgGroup*>& Groups() const { return table_; }

    // The collection template, as written at shutdown: "template.lg" in the program folder.
    void WriteTemplate(const std::string& path) const;

private:
    void ClearGroups();
    std::string LanguageFilePath(const CLgParam& language) const;
    void LoadAndReapply(const CLgParam& language);

    LgRevision revision_;
    std::string folder_;
    CMyMap<std::string, CMultiLgGroup*> table_;
    CMyList<CMultiLgGroup> owned_{true};
    // Normal mode: one empty group per name the language file lacks, kept out of the table.
    CMyMap<std::string, CMultiLgGroup*> spare_;
    CMyList<CLgParam> languages_{true};
    CMyMap<std::string, CLgParam*> languageTable_;
    std::string current_;
    std::string loadedFile_; // the language file whose groups are held
};

// Startup on construction, Shutdown on destruction: an entry point's process-wide service, shut
// down on every way out of main (after the windows, before the application object goes).
class CMultiLanguageSession {
public:
    explicit CMultiLanguageSession(LgRevision revision) { CMultiLanguage::Startup(revision); }
    ~CMultiLanguageSession() { CMultiLanguage::Shutdown(); }
    CMultiLanguageSession(const CMultiLanguageSession&) = delete;
    CMultiLanguageSession& operator=(const CMultiLanguageSession&) = delete;
};

// UTF-16 decoded from code-page-936 bytes.
std::u16string ToWideGbk(std::string_view cp936);

// The one message of collection mode.
inline constexpr const char* CollectModeMessage = "当前为语言收集状态，请软件发布时确定改变一下状态 ";

// The usual call: the caller's group and the Chinese text as key and default.
inline std::string LgText(const std::string& group, const std::string& chinese)
{
    return CMultiLanguage::GetInstance().GetGroup(group)->Translate(chinese, chinese);
}

// A message made below the translation service (a file reader's refusal), in the caller's group:
// each of its Chinese texts translated, then its arguments put in.
inline std::string LgText(const std::string& group, const platform::UserText& text)
{
    return text.Shown([&group](const std::string& chinese) { return LgText(group, chinese); });
}
