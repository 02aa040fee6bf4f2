#include "platform/gui/CellTextDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <optional>

namespace platform {

namespace {

// Characters that the text layout and a plain drawText shape and place alike in a left-to-right
// line: no line or paragraph breaks, tabs, controls, soft hyphens, bidirectional marks or
// right-to-left scripts, no characters outside the basic plane. Latin, Greek, Cyrillic, the
// symbols and punctuation of the lists, and CJK.
bool SameInEitherPath(char16_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x52F && c != 0xAD) || (c >= 0x2010 && c <= 0x2027) ||
           (c >= 0x2030 && c <= 0x205E) || (c >= 0x2070 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF01 && c <= 0xFFEF);
}

// One line the layout would neither break nor reorder. A trailing blank is left out of the
// layout's alignment but not of a plain measure, so such a text keeps the style's path.
bool PlainLine(const QString& text)
{
    for (const QChar c : text)
        if (!SameInEitherPath(c.unicode()))
            return false;
    return text.isEmpty() || !text.back().isSpace();
}

// A character the font lacks is drawn in a fallback font, whose ascent can move the whole line.
bool InFontItself(const QRawFont& font, const QString& text)
{
    for (const QChar c : text)
        if (!font.supportsCharacter(c))
            return false;
    return true;
}

// Option features and states under which the style's item control draws the text in the cell's
// whole text rect, the same whatever the text, and nothing over it but the focus frame.
bool PlainCell(const QStyleOptionViewItem& option)
{
    constexpr auto others = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration;
    return !(option.features & others) && option.showDecorationSelected && option.direction == Qt::LeftToRight &&
           (option.decorationPosition == QStyleOptionViewItem::Left ||
            option.decorationPosition == QStyleOptionViewItem::Right) &&
           !(option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
           !(option.displayAlignment & Qt::AlignJustify) && option.font.pixelSize() > 0 && PlainLine(option.text);
}

// Whether the common item control of the application's style draws nothing for a cell without its
// text: one neither selected nor with a background of its own (a plain cell has no focus frame, check
// box or icon). Most cells of a list are such, and the control costs more than their text.
bool PanelIsEmpty(const QStyleOptionViewItem& blank, const QStyle* style)
{
    return !(blank.state & QStyle::State_Selected) && blank.backgroundBrush.style() == Qt::NoBrush &&
           qstrcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

// The pen of the text, as the item control chooses it.
QColor TextColour(const QStyleOptionViewItem& option)
{
    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    return option.palette.color(group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

// The horizontal offset of a line `advance` wide in `width`, as the layout aligns it: in its
// 1/64 pixel units, halved with the truncation of those units.
qreal AlignedOffset(Qt::Alignment alignment, int width, qreal advance)
{
    const int room = width * 64 - static_cast<int>(std::lround(advance * 64));
    if (alignment & Qt::AlignRight)
        return room / 64.0;
    if (alignment & Qt::AlignHCenter)
        return (room / 2) / 64.0;
    return 0;
}

// A selected cell of a list with grid lines keeps the colours of the active selection whatever the
// state of its window, the check box framed in them, as the lists with grid lines always showed it.
void WithSelectionColours(QPalette& palette)
{
    const QBrush highlight = palette.brush(QPalette::Active, QPalette::Highlight);
    palette.setBrush(QPalette::Highlight, highlight);
    palette.setBrush(QPalette::HighlightedText, palette.brush(QPalette::Active, QPalette::HighlightedText));
    palette.setBrush(QPalette::Window, highlight);
}

} // namespace

bool CellTextPainter::StyleDrawsCommonItems(const QStyle* style, const QWidget* widget) const
{
    // The common item control of the application's style, or that control under a style sheet whose
    // item text takes the palette's colours.
    const char* name = style->metaObject()->className();
    if (qstrcmp(name, "QFusionStyle") == 0)
        return true;
    return qstrcmp(name, "QStyleSheetStyle") == 0 && colour_ == ItemTextColour::FromPalette && widget &&
           qstrcmp(QApplication::style()->metaObject()->className(), "QFusionStyle") == 0;
}

const CellTextPainter::LineMetrics& CellTextPainter::MetricsOf(const QFont& font)
{
    if (metrics_.known && metrics_.font == font)
        return metrics_;
    // A line's height and ascent come from the font, not from its text, while the font itself has
    // every character of the text.
    QTextLayout layout(QStringLiteral("0"), font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    advances_.clear();
    metrics_.font = font;
    metrics_.primary = QRawFont::fromFont(font);
    metrics_.height = layout.boundingRect().size().toSize().height();
    metrics_.ascent = line.ascent();
    metrics_.known = true;
    return metrics_;
}

qreal CellTextPainter::AdvanceOf(const QString& text)
{
    // Bounded: a list of ever new texts starts the memory anew.
    constexpr qsizetype kept = 4096;
    if (const auto known = advances_.constFind(text); known != advances_.constEnd())
        return *known;
    if (advances_.size() >= kept)
        advances_.clear();
    const qreal advance = QFontMetricsF(metrics_.font).horizontalAdvance(text);
    advances_.insert(text, advance);
    return advance;
}

std::optional<QPointF> CellTextPainter::ShortPathBaseline(const QStyleOptionViewItem& option,
                                                         const QStyleOptionViewItem& blank, const QStyle* style)
{
    const QWidget* widget = option.widget;
    if (!PlainCell(option) || !StyleDrawsCommonItems(style, widget))
        return std::nullopt;
    const QRect whole = style->subElementRect(QStyle::SE_ItemViewItemText, &blank, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = whole.adjusted(margin, 0, -margin, 0);
    if (option.text.isEmpty())
        return textRect.topLeft();
    const LineMetrics& line = MetricsOf(option.font);
    if (!InFontItself(line.primary, option.text))
        return std::nullopt;
    const qreal advance = AdvanceOf(option.text);
    if (advance > textRect.width())
        return std::nullopt;
    const QRect lineRect = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment,
                                               QSize(textRect.width(), line.height), textRect);
    return QPointF(lineRect.left() + AlignedOffset(option.displayAlignment, textRect.width(), advance),
                   lineRect.top() + line.ascent);
}

bool CellTextPainter::Paint(QPainter* painter, const QStyleOptionViewItem& option)
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem blank = option;
    blank.text.clear();
    blank.features &= ~QStyleOptionViewItem::HasDisplay;
    const std::optional<QPointF> baseline = ShortPathBaseline(option, blank, style);
    if (!baseline) {
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, widget);
        return false;
    }
    if (!PanelIsEmpty(blank, style))
        style->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);
    if (option.text.isEmpty())
        return true;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(TextColour(option));
    painter->setFont(option.font);
    painter->drawText(*baseline, option.text);
    painter->restore();
    return true;
}

void CellTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!gridLines_) {
        cells_.Paint(painter, cell);
        return;
    }
    const QRect whole = option.rect;
    cell.rect = whole.adjusted(0, 0, -1, -1);
    if (cell.state & QStyle::State_Selected)
        WithSelectionColours(cell.palette);
    cells_.Paint(painter, cell);
    painter->fillRect(QRect(whole.right(), whole.top(), 1, whole.height()), gridLines_->colour);
    painter->fillRect(QRect(whole.left(), whole.bottom(), whole.width() - 1, 1), gridLines_->colour);
}

QSize CellTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize content = QStyledItemDelegate::sizeHint(option, index);
    return gridLines_ ? content + QSize(1, 1) : content;
}

} // namespace platform
