/*
 * Runs a borderless pop-up that holds two check lists, one for series and one for sub-series, and
 * copies their ticks back into a line edit. ShowList sizes the form to the chosen list and shows
 * it. Tick changes go to clbModelList1ClickCheck, which keeps entry 0, the "all" entry, consistent
 * with the other entries. Whether the form is hidden through FormDeactivate or by Qt closing the
 * pop-up, WriteBack runs once per showing. It writes TickedText into the edit chosen by the shown
 * list's Tag.
 */
#include "classic/app/SeriesListForm.h"

#include <QFrame>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>

namespace classic {

namespace {

constexpr int ListWidth = 259;
constexpr int FrameWidth = 269;
constexpr int EntryHeight = 14;

// The Tag decides the target edit in WriteBack: 1 is the series edit and 2 is the sub-series edit.
// The list starts hidden with a placeholder height, and ShowList sets its real size.
QListWidget* CheckList(QWidget* owner, const char* name, int tag)
{
    auto* list = new QListWidget(owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setProperty("Tag", tag);
    list->setGeometry(1, 1, ListWidth, 40);
    list->setFrameShape(QFrame::NoFrame);
    list->hide();
    return list;
}

} // namespace

TSeriesListForm::TSeriesListForm(QLineEdit& seriesEdit, QLineEdit& subSeriesEdit, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), seriesEdit_(seriesEdit), subSeriesEdit_(subSeriesEdit)
{
    setObjectName(QStringLiteral("SeriesListForm"));
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid #0000ff; }"));
    Shape1->setGeometry(0, 0, FrameWidth, 60);
    clbModelList1 = CheckList(this, "clbModelList1", 1);
    clbModelList2 = CheckList(this, "clbModelList2", 2);
    resize(FrameWidth, 60);
    for (QListWidget* list : {clbModelList1, clbModelList2})
        connect(list, &QListWidget::itemChanged, this, [this, list](QListWidgetItem* changed) {
            // The handler sets other entries' ticks, which emits itemChanged again, so without
            // this flag it would call itself recursively.
            if (!adjusting_)
                clbModelList1ClickCheck(list, changed);
        });
}

void TSeriesListForm::ShowList(bool series)
{
    QListWidget* shown = series ? clbModelList1 : clbModelList2;
    QListWidget* other = series ? clbModelList2 : clbModelList1;
    // With 4 entries the form is 4*14+5 = 61 pixels high, and the list is inset by the 1-pixel
    // frame on each side to 59.
    const int height = shown->count() * EntryHeight + 5;
    resize(FrameWidth, height);
    Shape1->setGeometry(0, 0, FrameWidth, height);
    shown->setGeometry(1, 1, ListWidth, height - 2);
    shown->show();
    other->hide();
    // Arms WriteBack, so the next hide writes the ticks exactly once.
    open_ = true;
    show();
}

void TSeriesListForm::clbModelList1ClickCheck(QListWidget* list, QListWidgetItem* changed)
{
    if (!list || !changed || list->count() == 0)
        return;
    adjusting_ = true;
    QListWidgetItem* all = list->item(0);
    // Ticking or unticking "all" copies its state to every other entry. A change to any other
    // entry clears "all" if it was ticked or if that entry was unticked, and ticking the last
    // remaining entry does not tick "all" again.
    if (changed == all) {
        for (int i = 1; i < list->count(); ++i)
            list->item(i)->setCheckState(all->checkState());
    } else if (all->checkState() == Qt::Checked || changed->checkState() != Qt::Checked) {
        all->setCheckState(Qt::Unchecked);
    }
    adjusting_ = false;
}

QString TSeriesListForm::TickedText(const QListWidget& list)
{
    if (list.count() == 0)
        return {};
    // If "all" is ticked, its text stands alone. Otherwise each ticked entry is followed by ';',
    // and with no ticks the result is empty.
    if (list.item(0)->checkState() == Qt::Checked)
        return list.item(0)->text();
    QString text;
    for (int i = 1; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            text += list.item(i)->text() + QLatin1Char(';');
    return text;
}

void TSeriesListForm::WriteBack()
{
    // FormDeactivate's hide() also triggers hideEvent, so the flag keeps the second call from
    // writing again.
    if (!open_)
        return;
    open_ = false;
    // isHidden reflects only explicit show and hide calls on the list, so it still identifies the
    // shown list while the form itself is being hidden.
    QListWidget* list = !clbModelList2->isHidden() ? clbModelList2 : clbModelList1;
    // An empty list leaves the edit's text as it was.
    if (list->isHidden() || list->count() == 0)
        return;
    (list->property("Tag").toInt() == 1 ? seriesEdit_ : subSeriesEdit_).setText(TickedText(*list));
}

void TSeriesListForm::FormDeactivate()
{
    // The write-back comes first, so the hideEvent that hide() triggers finds open_ already
    // cleared.
    WriteBack();
    hide();
}

// A pop-up closes itself when the user clicks elsewhere: that is the moment it loses focus.
void TSeriesListForm::hideEvent(QHideEvent* event)
{
    WriteBack();
    QWidget::hideEvent(event);
}

} // namespace classic
