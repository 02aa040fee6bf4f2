#include "platform/gui/CellTextDelegate.h"
#include "platform/gui/Fonts.h"
#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::CellTextPainter;
using platform::ItemTextColour;

namespace {

// A style sheet of grid lines and a selection in the palette's colours, as the classic program's
// list carries one.
const QString GridLineSheet = QStringLiteral(
    "QTreeWidget::item { border-right: 1px solid #d4d4d4; border-bottom: 1px solid #d4d4d4; }"
    "QTreeWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }");

// How wide the cell is against its text: roomy, the text's advance exactly (rounded up to a whole
// pixel), or one pixel less than that.
enum class Room { Roomy, Exact, OnePixelShort };

enum class Look { Normal, Selected, Disabled, Coloured, InactiveSelected };

struct Case {
    QString text;
    Room room;
    Qt::Alignment alignment;
    Look look;
    QFont font;
    bool styleSheet;
    int height;
};

std::string Describe(const Case& c)
{
    const char* rooms[] = {"roomy", "exact", "one pixel short"};
    const char* looks[] = {"normal", "selected", "disabled", "coloured", "inactive selected"};
    return "text \"" + c.text.toStdString() + "\", " + rooms[static_cast<int>(c.room)] + ", alignment " +
           std::to_string(static_cast<int>(c.alignment)) + ", " + looks[static_cast<int>(c.look)] + ", font " +
           c.font.family().toStdString() + " " + std::to_string(c.font.pixelSize()) + "px, " +
           (c.styleSheet ? "style sheet" : "plain style") + ", height " + std::to_string(c.height);
}

// The views whose style the cells are drawn in.
struct Views {
    Views()
    {
        plain.setModel(&model);
        sheet.setStyleSheet(GridLineSheet);
        sheet.ensurePolished();
        plain.ensurePolished();
    }
    QStandardItemModel model;
    QTableView plain;
    QTreeWidget sheet;
};

// The margin the item control keeps on either side of a cell's text.
int TextMargin(const QWidget& view)
{
    return view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
}

QStyleOptionViewItem OptionFor(const Case& c, const QWidget& view)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.widget = &view;
    option.font = c.font;
    option.fontMetrics = QFontMetrics(c.font);
    option.text = c.text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = c.alignment;
    option.showDecorationSelected = true;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    switch (c.look) {
    case Look::Normal: break;
    case Look::Selected: option.state |= QStyle::State_Selected; break;
    case Look::Disabled: option.state = QStyle::State_None; break;
    case Look::Coloured:
        option.palette.setColor(QPalette::Text, QColor(0, 0, 255));
        option.backgroundBrush = QColor(255, 255, 192);
        break;
    case Look::InactiveSelected:
        option.state = QStyle::State_Enabled | QStyle::State_Selected;
        // A palette whose inactive selection differs shows which group the text is drawn from (the
        // sheet takes its selected text from the view's own palette).
        if (!c.styleSheet)
            option.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(255, 255, 0));
        break;
    }
    // The sheet's borders take a pixel from the right of the text's room.
    const int borders = c.styleSheet ? 1 : 0;
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(c.font).horizontalAdvance(c.text)));
    int width = advance + 2 * TextMargin(view) + borders;
    if (c.room == Room::Roomy) width += 37;
    if (c.room == Room::OnePixelShort) width -= 1;
    option.rect = QRect(3, 2, width, c.height);
    return option;
}

QImage Painted(const QStyleOptionViewItem& option, const std::function<void(QPainter&)>& paint)
{
    QImage image(option.rect.right() + 4, option.rect.bottom() + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// Where the pictures differ first, for the message.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "sizes differ";
}

std::vector<Case> AllCases()
{
    const std::vector<QString> texts = {QStringLiteral("AF-1203"), QStringLiteral("离心风机"),
                                        QStringLiteral("4-72 No.5A 送风"), QString(),
                                        QStringLiteral("m³/h，℃（全压）")};
    const std::vector<QFont> fonts = {platform::DesignFont("宋体", 9), platform::DesignFont("Tahoma", 9),
                                      platform::DesignFont("宋体", 12, true)};
    const std::vector<Qt::Alignment> alignments = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                                   Qt::AlignCenter, Qt::AlignLeft | Qt::AlignTop,
                                                   Qt::AlignRight | Qt::AlignBottom};
    std::vector<Case> cases;
    for (const QString& text : texts)
        for (Room room : {Room::Roomy, Room::Exact, Room::OnePixelShort})
            for (Qt::Alignment alignment : alignments)
                for (Look look : {Look::Normal, Look::Selected, Look::Disabled, Look::Coloured, Look::InactiveSelected})
                    for (const QFont& font : fonts)
                        for (bool sheet : {false, true})
                            for (int height : {24, 18, 11})
                                cases.push_back({text, room, alignment, look, font, sheet, height});
    return cases;
}

// The short path draws every cell it takes to the pixels of the style's own path, and takes every
// plain line that fits; a text that does not fit is left to the style.
TEST(CellText, PlainLinesDrawTheStylesPixels)
{
    Views views;
    CellTextPainter plainCells;
    CellTextPainter sheetCells(ItemTextColour::FromPalette);
    int shortPaths = 0;
    for (const Case& c : AllCases()) {
        QWidget& view = c.styleSheet ? static_cast<QWidget&>(views.sheet) : static_cast<QWidget&>(views.plain);
        const QStyleOptionViewItem option = OptionFor(c, view);
        const QImage styles = Painted(option, [&](QPainter& p) {
            view.style()->drawControl(QStyle::CE_ItemViewItem, &option, &p, &view);
        });
        bool shortPath = false;
        const QImage ours = Painted(option, [&](QPainter& p) {
            shortPath = (c.styleSheet ? sheetCells : plainCells).Paint(&p, option);
        });
        ASSERT_TRUE(styles == ours) << Describe(c) << (shortPath ? ", short path" : ", style's path") << ": " << FirstDifference(styles, ours);
        // Painted again, the text's measure is the one kept from the first time.
        const QImage again = Painted(option, [&](QPainter& p) { (c.styleSheet ? sheetCells : plainCells).Paint(&p, option); });
        ASSERT_TRUE(styles == again) << Describe(c) << ", painted again: " << FirstDifference(styles, again);
        // The Latin font draws CJK in a fallback font, which moves the line: the style's path then.
        const bool fits = c.room != Room::OnePixelShort || c.text.isEmpty();
        const bool inLatinFont = std::all_of(c.text.begin(), c.text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        const bool fontHasEveryCharacter = platform::DesignFace(c.font) != "Tahoma" || inLatinFont;
        ASSERT_EQ(shortPath, fits && fontHasEveryCharacter) << Describe(c);
        shortPaths += shortPath;
    }
    EXPECT_GT(shortPaths, 0);
}

// Cells the short path cannot draw alike stay on the style's path (and so draw the same).
TEST(CellText, OtherCellsKeepTheStylesPath)
{
    Views views;
    const QFont font = platform::DesignFont("宋体", 9);
    struct Other {
        const char* what;
        std::function<void(QStyleOptionViewItem&)> change;
    };
    const std::vector<Other> others = {
        {"a line break", [](QStyleOptionViewItem& o) { o.text = QStringLiteral("AF-1") + QChar::LineSeparator + "2"; }},
        {"a tab", [](QStyleOptionViewItem& o) { o.text = QStringLiteral("AF\t12"); }},
        {"a trailing blank", [](QStyleOptionViewItem& o) { o.text = QStringLiteral("AF-12 "); }},
        {"right-to-left text", [](QStyleOptionViewItem& o) { o.text = QStringLiteral("AF \u05D0\u05D1"); }},
        {"a right-to-left view", [](QStyleOptionViewItem& o) { o.direction = Qt::RightToLeft; }},
        {"focus", [](QStyleOptionViewItem& o) { o.state |= QStyle::State_HasFocus; }},
        {"a check box",
         [](QStyleOptionViewItem& o) {
             o.features |= QStyleOptionViewItem::HasCheckIndicator;
             o.checkState = Qt::Checked;
         }},
        {"wrapping", [](QStyleOptionViewItem& o) { o.features |= QStyleOptionViewItem::WrapText; }},
        {"justified", [](QStyleOptionViewItem& o) { o.displayAlignment = Qt::AlignJustify | Qt::AlignVCenter; }},
        {"a point-sized font",
         [](QStyleOptionViewItem& o) {
             QFont points = o.font;
             points.setPointSizeF(9);
             o.font = points;
         }},
    };
    for (bool sheet : {false, true}) {
        QWidget& view = sheet ? static_cast<QWidget&>(views.sheet) : static_cast<QWidget&>(views.plain);
        // The sheet's own item colours are not known to a painter that was not told them.
        CellTextPainter cells;
        for (const Other& other : others) {
            QStyleOptionViewItem option =
                OptionFor({QStringLiteral("AF-12"), Room::Roomy, Qt::AlignLeft | Qt::AlignVCenter, Look::Selected, font,
                           sheet, 24},
                          view);
            other.change(option);
            const QImage styles = Painted(option, [&](QPainter& p) {
                view.style()->drawControl(QStyle::CE_ItemViewItem, &option, &p, &view);
            });
            bool shortPath = true;
            const QImage ours = Painted(option, [&](QPainter& p) { shortPath = cells.Paint(&p, option); });
            EXPECT_FALSE(shortPath) << other.what << (sheet ? ", style sheet" : "");
            EXPECT_TRUE(styles == ours) << other.what << (sheet ? ", style sheet" : "");
        }
    }
}

// A list of the classic program's kind: a check box before the first column's text, texts that fit,
// that are cut short and that are empty, one row selected.
void FillList(QTreeWidget& list, const QFont& font)
{
    list.setFont(font);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setAllColumnsShowFocus(true);
    list.setColumnCount(4);
    list.setHeaderLabels({QStringLiteral("序号"), QStringLiteral("设备编号"), QStringLiteral("风量"), QString()});
    for (int column : {0, 1, 2})
        list.setColumnWidth(column, 80);
    const QStringList texts[] = {{"1", "AF-1203", "6000"},
                                 {"2", "离心风机 4-72 No.5A 送风", "12000"},
                                 {"3", "", "m³/h，℃（全压）"},
                                 {"40", "4-72", "1234567890123456789"}};
    for (const QStringList& row : texts) {
        auto* item = new QTreeWidgetItem(row);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row[0] == "3" ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        list.addTopLevelItem(item);
    }
    list.resize(360, 150);
}

// Grid lines drawn by the delegate on the plain style give a list the look the style sheet gives
// it: the same rows and the same pixels, selected or not, whether the list has the focus or not,
// enabled or not.
TEST(CellText, GridLinesLookAsTheStyleSheetDrawsThem)
{
    struct State {
        const char* what;
        bool selected;
        bool enabled;
        bool active = false; // in the active window, the selected row current and the list focused
    };
    for (const QFont& font : {platform::DesignFont("宋体", 9), platform::DesignFont("Tahoma", 9)}) {
        for (const State& state : {State{"a selected row", true, true}, State{"nothing selected", false, true},
                                   State{"disabled", true, false},
                                   State{"active and focused", true, true, true}}) {
            QTreeWidget sheet, plain;
            sheet.setStyleSheet(GridLineSheet);
            sheet.setItemDelegate(new platform::CellTextDelegate(&sheet, ItemTextColour::FromPalette));
            plain.setItemDelegate(new platform::CellTextDelegate(&plain, platform::CellGridLines{QColor(0xd4, 0xd4, 0xd4)}));
            // Each list drawn as it stands in its own window: one window at a time is active.
            const auto drawn = [&](QTreeWidget& list) {
                FillList(list, font);
                if (state.selected)
                    list.topLevelItem(1)->setSelected(true);
                list.setEnabled(state.enabled);
                if (state.active) {
                    list.setCurrentItem(list.topLevelItem(1));
                    list.show();
                    list.activateWindow();
                    list.setFocus();
                    EXPECT_TRUE(testsupport::WaitFor("the list's window active and the list focused",
                                                     [&] { return list.isActiveWindow() && list.hasFocus(); }));
                }
                QImage image = list.grab().toImage();
                list.hide();
                return image;
            };
            const std::string what = std::string(state.what) + ", font " + font.family().toStdString();
            const QImage sheets = drawn(sheet);
            const QImage ours = drawn(plain);
            EXPECT_EQ(sheet.visualItemRect(sheet.topLevelItem(3)), plain.visualItemRect(plain.topLevelItem(3))) << what;
            EXPECT_TRUE(sheets == ours) << what << ": " << FirstDifference(sheets, ours);
        }
    }
}

} // namespace
