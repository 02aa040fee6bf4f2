#pragma once
// The form translator: translates a form's texts through the translation service when the form is
// made, applies the current language's fonts, and translates it again when the service loads
// another language.
//
// How Qt forms are written so that the language files find their texts
// ---------------------------------------------------------------------
// - The form's objectName is the original form's Name ("LogWin", "DrawloForm"); its group is
//   "form_" + that name.
// - Every control, menu item (QAction) and menu (QMenu) carries the original component name as its
//   objectName ("ImageButton1", "EnMenu"). Keys are that name, "_" and the original property name:
//   "ImageButton1_Caption", "Edit1_Hint", "Edit1_Text". Objects without a name, or named "qt_...",
//   are Qt's own parts and are not translated, but their children are walked (layout containers,
//   a tab widget's page stack).
// - The original property names map to Qt properties in one adapter table (LgForm.cpp):
//     Caption: a "Caption" property of our own controls; QAction::text; QMenu::title; the tab text
//              of a tab page; the window title of the form (any window); QGroupBox::title;
//              QAbstractButton::text; QLabel::text.
//     Hint:    a "Hint" property; QAction/QWidget toolTip (an action's automatic tooltip, its text,
//              counts as no hint).
//     Text:    a "Text" property; QLineEdit::text; the edit text of an editable QComboBox. Memos
//              (QTextEdit, QPlainTextEdit) have no Text, as the original memo published none.
//     Fonts:   "Font" is QWidget::font; "FixedFont" the header font of a QTableView (or a
//              "FixedFont" property); "ActiveCellFont" a property of that name.
// - Item lists are chosen by the original class name: the "designClass" property when set, else
//   the exact Qt class: QComboBox "TComboBox", QListWidget "TListBox", QTreeWidget "TListView",
//   QHeaderView "THeaderControl". A subclass (one with Q_OBJECT; without it Qt reports the base
//   class) is none of them unless it sets "designClass" (the picture combo box sets
//   "TMyComboBox"); a QGroupBox of radio buttons sets "TRadioGroup" and its
//   buttons stay unnamed; an object that sets "TActionManager" has its menu bars and tool bars
//   (direct children, in order) as action bars, the actions' "actionClientId" (else their index)
//   as ID and "showCaption" (default true).
//     TListView: column captions (QTreeWidget header, QTableWidget horizontal header)  "%s_Column_%d"
//     TComboBox, TMyComboBox: items, selected index kept                              "%s_item_%d"
//     THeaderControl: section texts                                                   "%s_Column_%d"
//     TListBox, TRadioGroup: items                                                    "%s_Index_%d"
// - A widget whose "lgFrame" property is true is a frame: it is translated itself, but what it
//   holds belongs to it and is not walked. A child window with its own translator is skipped too.
// - Qt fonts are Unicode: a language's charset is kept but changes nothing.
// - A language's face and size change are compared with and added to the design's face name and
//   whole-point size of each font (platform::DesignFace, platform::WholePoints): set design fonts
//   with platform::DesignFont, or as a QFont named by the design's face, so "Tahoma" and "Arial"
//   stay two faces although one installed family draws both.
//
// The classic revision of the service (Norvo, Drawlo) applies no fonts and knows no TMyComboBox.
// After each translation the form receives the event LanguageRefreshMessage (1147).
#include "common/lang/MultiLanguage.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

inline constexpr int LanguageRefreshMessage = 1147;
// The Qt event type of LanguageRefreshMessage (reserved with Qt on first use).
QEvent::Type LanguageRefreshEvent();

struct LgFormKey {
    std::string key;
    std::string text; // the text the form shows now, which is the default of the look-up
    bool operator==(const LgFormKey&) const = default;
};

class CLgForm : public CLgTranslator {
public:
    CLgForm() = default;
    ~CLgForm() override = default;

    // Binds the translator to the form, translates it and posts LanguageRefreshMessage to it.
    void SetForm(QWidget* form);
    QWidget* Form() const { return form_; }
    const std::string& GroupName() const { return groupName_; }

    bool IsBound() const override { return form_ != nullptr; }
    void Reapply() override;

    // Every key the translator would look up on this form, in look-up order, with its default;
    // the form is not changed.
    static std::vector<LgFormKey> ListKeys(QWidget* form);
    // The original class name that chooses a control's item list (see above).
    static std::string DesignClass(const QObject* object);

private:
    std::string Translate(const std::string& key, const std::string& def) const;

    QPointer<QWidget> form_;
    std::string groupName_;
};
