/*
 * Translates the texts of a Qt form and its child objects through a language group, and can set
 * the language entry's font face and size on them. FormWalker visits the form, then every
 * descendant depth first. For each named object it picks, from the adapter tables, the Qt accessor
 * behind a design property such as Caption, Hint, Text or a font. It then builds a key from the
 * object name and property and hands the key and current text to its translate function.
 * CLgForm::SetForm runs this walk writing results back and posts LanguageRefreshEvent to the form;
 * ListKeys runs it without writing and collects each key with its current text.
 */
#include "common/forms/LgForm.h"

#include "platform/base/FontMap.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVariant>

#include <functional>

using platform::FromQ;
using platform::ToQ;

QEvent::Type LanguageRefreshEvent()
{
    // The function-local static registers the type once, on first call. registerEventType returns
    // another free number when LanguageRefreshMessage is taken, so receivers must compare with
    // this function's result, not the constant.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType(LanguageRefreshMessage));
    return type;
}

namespace {

// ---- The adapter table: original property -> Qt property --------------------------------------

struct TextAdapter {
    const char* property; // "Caption", "Hint", "Text"
    // TranslateProperty uses only the first entry, in table order, whose property name matches and
    // whose test passes.
    bool (*applies)(QObject*);
    QString (*get)(QObject*);
    void (*set)(QObject*, const QString&);
};

template <typename T>
T* As(QObject* o) { return qobject_cast<T*>(o); }

// This is false both when the object lacks the property and when its value cannot be read as text,
// so such objects fall through to the Qt-class entries below.
bool HasStringProperty(QObject* o, const char* name)
{
    const QVariant v = o->property(name);
    return v.isValid() && v.canConvert<QString>();
}

// A QTabWidget keeps its pages in an internal QStackedWidget, so a page's grandparent is the tab
// widget. The indexOf test rejects a stacked widget owned by something else.
QTabWidget* TabOf(QObject* o)
{
    auto* page = As<QWidget>(o);
    if (!page || !page->parentWidget() || !As<QStackedWidget>(page->parentWidget()))
        return nullptr;
    auto* tabs = As<QTabWidget>(page->parentWidget()->parentWidget());
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

QString ActionAutoToolTip(QAction* a)
{
    QString text = a->text();
    text.remove(QLatin1Char('&'));
    return text;
}

// Order decides the accessor: a QAction or button carrying a dynamic Caption property is read and
// written through that property, not its text, and any widget reaching the last Hint entry uses
// its tooltip.
const TextAdapter kTextAdapters[] = {
    // Caption
    {"Caption", [](QObject* o) { return HasStringProperty(o, "Caption"); },
     [](QObject* o) { return o->property("Caption").toString(); },
     [](QObject* o, const QString& s) { o->setProperty("Caption", s); }},
    {"Caption", [](QObject* o) { return As<QAction>(o) != nullptr; },
     [](QObject* o) { return As<QAction>(o)->text(); },
     [](QObject* o, const QString& s) { As<QAction>(o)->setText(s); }},
    {"Caption", [](QObject* o) { return As<QMenu>(o) != nullptr; },
     [](QObject* o) { return As<QMenu>(o)->title(); },
     [](QObject* o, const QString& s) { As<QMenu>(o)->setTitle(s); }},
    {"Caption", [](QObject* o) { return TabOf(o) != nullptr; },
     [](QObject* o) { auto* w = As<QWidget>(o); return TabOf(o)->tabText(TabOf(o)->indexOf(w)); },
     [](QObject* o, const QString& s) { auto* w = As<QWidget>(o); TabOf(o)->setTabText(TabOf(o)->indexOf(w), s); }},
    {"Caption", [](QObject* o) { auto* w = As<QWidget>(o); return w && (w->isWindow() || As<QDockWidget>(o)); },
     [](QObject* o) { return As<QWidget>(o)->windowTitle(); },
     [](QObject* o, const QString& s) { As<QWidget>(o)->setWindowTitle(s); }},
    {"Caption", [](QObject* o) { return As<QGroupBox>(o) != nullptr; },
     [](QObject* o) { return As<QGroupBox>(o)->title(); },
     [](QObject* o, const QString& s) { As<QGroupBox>(o)->setTitle(s); }},
    {"Caption", [](QObject* o) { return As<QAbstractButton>(o) != nullptr; },
     [](QObject* o) { return As<QAbstractButton>(o)->text(); },
     [](QObject* o, const QString& s) { As<QAbstractButton>(o)->setText(s); }},
    {"Caption", [](QObject* o) { return As<QLabel>(o) != nullptr; },
     [](QObject* o) { return As<QLabel>(o)->text(); },
     [](QObject* o, const QString& s) { As<QLabel>(o)->setText(s); }},
    // Hint
    {"Hint", [](QObject* o) { return HasStringProperty(o, "Hint"); },
     [](QObject* o) { return o->property("Hint").toString(); },
     [](QObject* o, const QString& s) { o->setProperty("Hint", s); }},
    {"Hint", [](QObject* o) { return As<QAction>(o) != nullptr; },
     [](QObject* o) {
         auto* a = As<QAction>(o);
         // A tooltip equal to the text without '&' marks is treated as no hint of its own and read
         // as empty, so TranslateProperty skips it instead of translating the caption again under
         // the Hint key.
         return a->toolTip() == ActionAutoToolTip(a) ? QString() : a->toolTip();
     },
     [](QObject* o, const QString& s) { As<QAction>(o)->setToolTip(s); }},
    {"Hint", [](QObject* o) { return As<QWidget>(o) != nullptr; },
     [](QObject* o) { return As<QWidget>(o)->toolTip(); },
     [](QObject* o, const QString& s) { As<QWidget>(o)->setToolTip(s); }},
    // Text
    {"Text", [](QObject* o) { return HasStringProperty(o, "Text"); },
     [](QObject* o) { return o->property("Text").toString(); },
     [](QObject* o, const QString& s) { o->setProperty("Text", s); }},
    {"Text", [](QObject* o) { return As<QLineEdit>(o) != nullptr; },
     [](QObject* o) { return As<QLineEdit>(o)->text(); },
     [](QObject* o, const QString& s) { As<QLineEdit>(o)->setText(s); }},
    {"Text", [](QObject* o) { auto* c = As<QComboBox>(o); return c && c->isEditable(); },
     [](QObject* o) { return As<QComboBox>(o)->currentText(); },
     [](QObject* o, const QString& s) { As<QComboBox>(o)->setEditText(s); }},
};

// Unlike the text table, every matching entry here is applied: a QTableView gets its own font
// through Font and its header font through FixedFont.
struct FontAdapter {
    const char* property; // "Font", "ActiveCellFont", "FixedFont"
    bool (*applies)(QObject*);
    QFont (*get)(QObject*);
    void (*set)(QObject*, const QFont&);
};

bool HasFontProperty(QObject* o, const char* name)
{
    const QVariant v = o->property(name);
    return v.isValid() && v.canConvert<QFont>();
}

const FontAdapter kFontAdapters[] = {
    {"Font", [](QObject* o) { return As<QWidget>(o) != nullptr; },
     [](QObject* o) { return As<QWidget>(o)->font(); },
     [](QObject* o, const QFont& f) { As<QWidget>(o)->setFont(f); }},
    {"ActiveCellFont", [](QObject* o) { return HasFontProperty(o, "ActiveCellFont"); },
     [](QObject* o) { return o->property("ActiveCellFont").value<QFont>(); },
     [](QObject* o, const QFont& f) { o->setProperty("ActiveCellFont", f); }},
    {"FixedFont", [](QObject* o) { return HasFontProperty(o, "FixedFont"); },
     [](QObject* o) { return o->property("FixedFont").value<QFont>(); },
     [](QObject* o, const QFont& f) { o->setProperty("FixedFont", f); }},
    {"FixedFont", [](QObject* o) { return As<QTableView>(o) != nullptr; },
     [](QObject* o) { return As<QTableView>(o)->horizontalHeader()->font(); },
     [](QObject* o, const QFont& f) {
         // The getter reads only the horizontal header, but the font goes on both headers.
         As<QTableView>(o)->horizontalHeader()->setFont(f);
         As<QTableView>(o)->verticalHeader()->setFont(f);
     }},
};

// ---- The walk ----------------------------------------------------------------------------------

using TranslateFn = std::function<std::string(const std::string& key, const std::string& def)>;

// Each instance makes one walk over a form. translate_ gives each key's text, and write_ decides
// whether results are set back. fonts_ and param_ drive ApplyFonts, and myComboBox_ adds
// TMyComboBox objects to the combo boxes whose items are translated.
class FormWalker {
public:
    FormWalker(TranslateFn translate, bool write, bool fonts, bool myComboBox, const CLgParam* param)
        : translate_(std::move(translate)), write_(write), fonts_(fonts), myComboBox_(myComboBox), param_(param)
    {
    }

    // The form itself gets texts and fonts but no list-item translation; its descendants get all
    // three through Walk.
    void TranslateForm(QWidget* form)
    {
        TranslateTexts(form);
        ApplyFonts(form);
        Walk(form);
    }

private:
    // Unnamed objects, and those Qt names with "qt_" for its own parts, are not translated, though
    // Walk still descends into them.
    static bool IsComponent(const QObject* o)
    {
        const QString name = o->objectName();
        return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
    }

    void Walk(QObject* parent)
    {
        const QObjectList children = parent->children();
        for (QObject* child : children) {
            // SetForm marks each form it handles, so a nested form and its whole subtree are left
            // to that form's own CLgForm.
            if (child->property("norvoLgForm").toBool())
                continue; // a window with a translator of its own
            if (IsComponent(child)) {
                ApplyFonts(child);
                TranslateTexts(child);
                TranslateListItems(child);
            }
            // An object marked lgFrame is translated itself, but its children are not visited from
            // here.
            if (!child->property("lgFrame").toBool())
                Walk(child);
        }
    }

    void TranslateTexts(QObject* o)
    {
        for (const char* property : {"Caption", "Hint", "Text"})
            TranslateProperty(o, property);
    }

    void TranslateProperty(QObject* o, const char* property)
    {
        for (const TextAdapter& a : kTextAdapters) {
            if (std::string_view(a.property) != property || !a.applies(o))
                continue;
            const std::string text = FromQ(a.get(o));
            // Empty texts are not looked up, so they get no key, and ListKeys does not list them.
            if (text.empty())
                return;
            // A button btnOk gives the key "btnOk_Caption", with its current caption as the
            // default.
            const std::string result = translate_(FromQ(o->objectName()) + "_" + property, text);
            // An unchanged result is not set again, so a control with no translation is left
            // untouched.
            if (write_ && result != text)
                a.set(o, ToQ(result));
            return;
        }
    }

    std::string Item(const std::string& key, const QString& text) { return translate_(key, FromQ(text)); }

    static std::string Key(const QObject* o, const char* kind, int index)
    {
        return FromQ(o->objectName()) + "_" + kind + "_" + std::to_string(index);
    }

    void TranslateHeader(QObject* o, const char* kind)
    {
        if (auto* tree = As<QTreeWidget>(o)) {
            QTreeWidgetItem* header = tree->headerItem();
            for (int i = 0; i < tree->columnCount(); ++i) {
                const std::string result = Item(Key(o, kind, i), header->text(i));
                if (write_)
                    header->setText(i, ToQ(result));
            }
        } else if (auto* table = As<QTableWidget>(o)) {
            // Columns without a header item are still looked up with an empty default. When
            // writing, a new header item holding the result is created for them.
            for (int i = 0; i < table->columnCount(); ++i) {
                QTableWidgetItem* item = table->horizontalHeaderItem(i);
                const std::string result = Item(Key(o, kind, i), item ? item->text() : QString());
                if (write_) {
                    if (item)
                        item->setText(ToQ(result));
                    else
                        table->setHorizontalHeaderItem(i, new QTableWidgetItem(ToQ(result)));
                }
            }
        } else if (auto* header = As<QHeaderView>(o)) {
            QAbstractItemModel* model = header->model();
            const int count = model ? model->columnCount() : 0;
            for (int i = 0; i < count; ++i) {
                const std::string result = Item(Key(o, kind, i), model->headerData(i, Qt::Horizontal).toString());
                if (write_)
                    model->setHeaderData(i, Qt::Horizontal, ToQ(result));
            }
        }
    }

    void TranslateListItems(QObject* o)
    {
        // The branch follows the design class, not the Qt type alone; an object whose class maps
        // to nothing here gets no item translation.
        const std::string cls = CLgForm::DesignClass(o);
        if (cls == "TListView" || cls == "THeaderControl") {
            TranslateHeader(o, "Column");
        } else if (cls == "TComboBox" || (cls == "TMyComboBox" && myComboBox_)) {
            if (auto* combo = As<QComboBox>(o)) {
                // Signals stay blocked while items are renamed, and the index read before is set
                // again, so no handler sees a selection change caused by translation.
                const QSignalBlocker block(combo);
                const int selected = combo->currentIndex();
                for (int i = 0; i < combo->count(); ++i) {
                    // A combo box cbType's third item gives the key "cbType_item_2".
                    const std::string result = Item(Key(o, "item", i), combo->itemText(i));
                    if (write_)
                        combo->setItemText(i, ToQ(result));
                }
                if (write_)
                    combo->setCurrentIndex(selected);
            }
        } else if (cls == "TListBox") {
            if (auto* list = As<QListWidget>(o)) {
                for (int i = 0; i < list->count(); ++i) {
                    const std::string result = Item(Key(o, "Index", i), list->item(i)->text());
                    if (write_)
                        list->item(i)->setText(ToQ(result));
                }
            }
        } else if (cls == "TRadioGroup") {
            const auto buttons = o->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
            for (int i = 0; i < buttons.size(); ++i) {
                const std::string result = Item(Key(o, "Index", i), buttons[i]->text());
                if (write_)
                    buttons[i]->setText(ToQ(result));
            }
        } else if (cls == "TActionManager") {
            // Only menu bars and tool bars are counted, so the first of them is "actionbar_0"
            // whatever other children come before it.
            int bar = 0;
            for (QObject* child : o->children()) {
                auto* widget = As<QWidget>(child);
                if (!widget || !(As<QMenuBar>(widget) || As<QToolBar>(widget)))
                    continue;
                const std::string prefix = "actionbar_" + std::to_string(bar++);
                const auto actions = widget->actions();
                for (int i = 0; i < actions.size(); ++i)
                    TranslateActionClient(actions[i], i, prefix);
            }
        }
    }

    // A failure inside one item skips its remaining children, as the design's guarded walk did.
    void TranslateActionClient(QAction* action, int index, const std::string& prefix)
    {
        try {
            const QVariant id = action->property("actionClientId");
            // A valid actionClientId replaces the position in the key. Submenu keys extend their
            // parent's key, as in "actionbar_0_3_1".
            const std::string key = prefix + "_" + std::to_string(id.isValid() ? id.toInt() : index);
            const QVariant show = action->property("showCaption");
            // With showCaption false the text is not looked up, but a submenu is still walked.
            if (!show.isValid() || show.toBool()) {
                const std::string result = Item(key, action->text());
                if (write_)
                    action->setText(ToQ(result));
            }
            if (QMenu* menu = action->menu()) {
                const auto children = menu->actions();
                for (int i = 0; i < children.size(); ++i)
                    TranslateActionClient(children[i], i, key);
            }
        } catch (...) {
        }
    }

    // The entry's face and size change apply to the design's face name and whole-point size that
    // each font carries; the installed family comes in only as the font is set on the control.
    void ApplyFonts(QObject* o)
    {
        // Fonts change only in a writing walk that has the entry's parameters, so ListKeys never
        // touches them.
        if (!fonts_ || !param_ || !write_)
            return;
        for (const FontAdapter& a : kFontAdapters) {
            if (!a.applies(o))
                continue;
            QFont font = a.get(o);
            // The size changes only when the design face differs from the entry's and a change is
            // set. A 9-point font with a change of -2 becomes 7 points, and the result never drops
            // below 1 point.
            if (platform::DesignFace(font) != param_->fontName && param_->sizeChange != 0)
                font.setPixelSize(platform::PointsToPixels96(std::max(1, platform::WholePoints(font) + param_->sizeChange)));
            platform::SetDesignFace(font, param_->fontName);
            a.set(o, font);
        }
    }

    TranslateFn translate_;
    bool write_;
    bool fonts_;
    bool myComboBox_;
    const CLgParam* param_;
};

} // namespace

// ---- CLgForm -----------------------------------------------------------------------------------

std::string CLgForm::DesignClass(const QObject* object)
{
    // A designClass property wins. Otherwise only these exact Qt classes map, since className
    // names the most derived class, so a QComboBox subclass without the property gets an empty
    // name.
    const QVariant declared = object->property("designClass");
    if (declared.isValid())
        return FromQ(declared.toString());
    const std::string_view qt = object->metaObject()->className();
    if (qt == "QComboBox") return "TComboBox";
    if (qt == "QListWidget") return "TListBox";
    if (qt == "QTreeWidget") return "TListView";
    if (qt == "QHeaderView") return "THeaderControl";
    return {};
}

std::string CLgForm::Translate(const std::string& key, const std::string& def) const
{
    // Until SetForm gives a group, every key returns its default.
    if (groupName_.empty())
        return def;
    // Fetched at each use: loading a language file replaces every group.
    return CMultiLanguage::GetInstance().GetGroup(groupName_)->Translate(key, def);
}

void CLgForm::SetForm(QWidget* form)
{
    form_ = form;
    // A null form clears form_ but keeps the group name, so Translate still reads the last group.
    if (!form)
        return;
    form->setProperty("norvoLgForm", true);
    // A form named MainForm looks its keys up in the group "form_MainForm".
    groupName_ = "form_" + FromQ(form->objectName());
    CMultiLanguage& service = CMultiLanguage::GetInstance();
    // Fonts and TMyComboBox items are handled only under the current revision.
    const bool current = service.Revision() == LgRevision::Current;
    FormWalker walker([this](const std::string& key, const std::string& def) { return Translate(key, def); },
                      true, current, current, service.GetCurrentParam());
    walker.TranslateForm(form);
    // Posting needs an application object. Qt takes ownership of the event and delivers it to the
    // form from the event loop.
    if (QCoreApplication::instance())
        QCoreApplication::postEvent(form, new QEvent(LanguageRefreshEvent()));
}

// Runs the whole walk again on the stored form, with the groups and font parameters as they now
// stand.
void CLgForm::Reapply()
{
    QWidget* form = form_;
    if (!form)
        return;
    SetForm(form);
    if (QCoreApplication::instance())
        QCoreApplication::postEvent(form, new QEvent(LanguageRefreshEvent()));
}

std::vector<LgFormKey> CLgForm::ListKeys(QWidget* form)
{
    std::vector<LgFormKey> keys;
    if (!form)
        return keys;
    const bool current = CMultiLanguage::GetInstance().Revision() == LgRevision::Current;
    FormWalker walker(
        [&keys](const std::string& key, const std::string& def) {
            keys.push_back({key, def});
            return def;
        },
        false, false, current, nullptr);
    walker.TranslateForm(form);
    return keys;
}
