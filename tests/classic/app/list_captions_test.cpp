// The column captions of Norvo's lists, in Chinese and in English: each fits its column, so no
// caption shows cut ("Equipment no", "Recommended ty").
#include "classic/app/MotorSelect.h"
#include "classic/app/NorvoMainForm.h"
#include "classic/project/FanSelProject.h"
#include "platform/base/Dialogs.h"
#include "tests/classic/app/NorvoFolder.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace classic;
using norvo_test::NorvoFolder;

namespace {

// "header: caption (needs n, has m)" for every shown section of the window's headers that is
// narrower than its caption with the header's margins.
std::vector<std::string> CutCaptions(QWidget& window)
{
    std::vector<std::string> cut;
    for (QHeaderView* header : window.findChildren<QHeaderView*>()) {
        const QAbstractItemModel* model = header->model();
        for (int i = 0; model && i < header->count(); ++i) {
            const QString caption = model->headerData(i, header->orientation()).toString();
            if (header->isSectionHidden(i) || caption.isEmpty() || header->sectionSizeHint(i) <= header->sectionSize(i))
                continue;
            cut.push_back(header->objectName().toStdString() + ": " + caption.toStdString() + " (needs " +
                          std::to_string(header->sectionSizeHint(i)) + ", has " +
                          std::to_string(header->sectionSize(i)) + ")");
        }
    }
    return cut;
}

const char* const Languages[] = {"cn", "en"};

TEST(NorvoListCaptions, TheItemListsColumnsKeepTheirWidthsAndHoldTheirCaptions)
{
    const int widths[] = {80, 80, 100, 100, 120, 80, 80, 80, 80, 120, 120, 100, 100, 120, 120, 80, 120, 150};
    for (const char* language : Languages) {
        SCOPED_TRACE(language);
        NorvoFolder folder(language);
        folder.Settings();
        platform::ScopedScriptedDialogs dialogs;
        FanSelProject project;
        TNorvoMainForm form(project);
        form.show();
        for (int i = 0; i < 18; ++i)
            EXPECT_EQ(form.lv1->columnWidth(i), widths[i]) << form.lv1->headerItem()->text(i).toStdString();
        EXPECT_EQ(CutCaptions(form), std::vector<std::string>());
    }
}

TEST(NorvoListCaptions, TheMotorAndBeltDialogsHeadersHoldTheirCaptions)
{
    for (const char* language : Languages) {
        SCOPED_TRACE(language);
        NorvoFolder folder(language);
        folder.Settings();
        platform::ScopedScriptedDialogs dialogs;
        TMotorSelect dialog;
        dialog.show();
        EXPECT_EQ(CutCaptions(dialog), std::vector<std::string>());
        // The unit headers and the grid keep to the widened titles: each unit over its column.
        QHeaderView* titles = dialog.ListView1->header();
        for (int i = 0; i < titles->count(); ++i)
            EXPECT_EQ(dialog.HeaderControl1->sectionSize(i), titles->sectionSize(i)) << i;
        const int spans[] = {1, 1, 1, 1, 2, 1, 1, 1};
        int column = 0;
        for (int title = 0; title < dialog.HeaderControl4->count(); ++title) {
            int width = 0;
            for (int k = 0; k < spans[title]; ++k, ++column) {
                EXPECT_EQ(dialog.HeaderControl2->sectionSize(column), dialog.StringGrid1->columnWidth(column));
                width += dialog.StringGrid1->columnWidth(column);
            }
            EXPECT_EQ(width, dialog.HeaderControl4->sectionSize(title)) << title;
        }
        EXPECT_LE(dialog.HeaderControl4->length(), dialog.HeaderControl4->width());
        // Wider than the list, the columns scroll, and the unit header with them.
        ASSERT_GT(titles->length(), dialog.ListView1->viewport()->width());
        dialog.ListView1->horizontalScrollBar()->setValue(dialog.ListView1->horizontalScrollBar()->maximum());
        EXPECT_EQ(dialog.HeaderControl1->offset(), titles->offset());
    }
}

} // namespace
