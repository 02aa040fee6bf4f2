/*
 * Builds the project-header dialog: labelled edits for the project's name, creator, customer,
 * contact, fax and phone, a label with its creation time and a memo for its remark. The
 * constructor fills the controls from the project only after the form is translated. OK copies
 * every field back, marks the project modified and accepts. Cancel rejects and leaves the project
 * untouched.
 */
#include "classic/app/ProjectParam.h"

#include "classic/project/FanSelProject.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/GuiDialogs.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

namespace classic {

namespace {

// Labels are 16 px high beside 22 px edits, so moving them down by (22 - 16) / 2 = 3 px centres
// them on the edit of the same y.
QLabel* FieldLabel(QWidget* parent, const char* name, const char* caption, int x, int y)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(name);
    label->setGeometry(x, y + 3, 70, 16);
    return label;
}

QLineEdit* FieldEdit(QWidget* parent, const char* name, int x, int y, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(x, y, width, 22);
    return edit;
}

// Cursor at 0 so a text longer than the edit shows its start rather than its end.
void Show(QLineEdit* edit, const std::string& text)
{
    edit->setText(platform::ToQ(text));
    edit->setCursorPosition(0);
}

// The memo shows line breaks as the platform's edit did, and gives them back as CR LF.
QString MemoText(const std::string& text) { return platform::ToQ(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// Reverses MemoText: each "\n" the memo returns is written back as "\r\n".
std::string FromMemo(const QString& text)
{
    QString out = text;
    return platform::FromQ(out.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

} // namespace

// The whole part counts days from 1899-12-30 and the fraction is the time of day. For example,
// 45000.5 gives day 45000 and 43200000 ms, shown as 12:00:00. NaN or infinity give an empty text.
std::string DateTimeText(double dateTime)
{
    if (!std::isfinite(dateTime))
        return {};
    const double day = std::floor(dateTime);
    long long ms = std::llround((dateTime - day) * 86400000.0);
    long long days = static_cast<long long>(day);
    // Rounding a fraction just below 1 can reach a full 86400000 ms. QTime::addMSecs would wrap
    // that to midnight of the same day, so it is carried into the next day instead.
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    const QDateTime moment(QDate(1899, 12, 30).addDays(days), QTime(0, 0).addMSecs(static_cast<int>(ms)));
    return platform::FromQ(moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

TProjectParam::TProjectParam(FanSelProject& project, QWidget* owner) : QDialog(owner), project_(project)
{
    setObjectName("ProjectParam");
    setWindowTitle(QStringLiteral("工程参数"));
    setFixedSize(470, 296);
    setFont(platform::DesignFont("宋体", 9));

    FieldLabel(this, "Label1", "工程名称:", 24, 18);
    suiEdit2 = FieldEdit(this, "suiEdit2", 96, 18, 350);
    FieldLabel(this, "Label2", "创建时间:", 24, 50);
    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Label4->setGeometry(96, 53, 200, 16);
    FieldLabel(this, "Label3", "创 建 者:", 24, 80);
    suiEdit1 = FieldEdit(this, "suiEdit1", 96, 80, 350);
    FieldLabel(this, "Label5", "客户名称:", 24, 110);
    suiEdit3 = FieldEdit(this, "suiEdit3", 96, 110, 350);
    FieldLabel(this, "Label6", "联 系 人:", 24, 140);
    suiEdit4 = FieldEdit(this, "suiEdit4", 96, 140, 350);
    FieldLabel(this, "Label7", "传真:", 24, 170);
    suiEdit5 = FieldEdit(this, "suiEdit5", 96, 170, 140);
    FieldLabel(this, "Label8", "电话:", 252, 170);
    suiEdit6 = FieldEdit(this, "suiEdit6", 306, 170, 140);
    FieldLabel(this, "Label9", "说明:", 24, 200);
    suiMemo1 = new QPlainTextEdit(this);
    suiMemo1->setObjectName("suiMemo1");
    suiMemo1->setGeometry(96, 200, 328, 62);

    suiButton1 = new QPushButton(QStringLiteral("确定"), this);
    suiButton1->setObjectName("suiButton1");
    suiButton1->setGeometry(290, 266, 75, 25);
    suiButton1->setDefault(true);
    connect(suiButton1, &QPushButton::clicked, this, &TProjectParam::suiButton1Click);
    suiButton2 = new QPushButton(QStringLiteral("取消"), this);
    suiButton2->setObjectName("suiButton2");
    suiButton2->setGeometry(372, 266, 75, 25);
    connect(suiButton2, &QPushButton::clicked, this, &QDialog::reject);

    // The project's texts come after the translation, which would otherwise replace them.
    lgForm_.SetForm(this);
    // The creation time is only shown; OK never writes it back.
    Label4->setText(QString::fromStdString(DateTimeText(project.CreateTime)));
    Show(suiEdit2, project.Name);
    Show(suiEdit1, project.CreateUser);
    Show(suiEdit3, project.Customer);
    Show(suiEdit4, project.LinkMan);
    Show(suiEdit5, project.Fax);
    Show(suiEdit6, project.Tel);
    suiMemo1->setPlainText(MemoText(project.Remark));
}

// Every field is written back, whether or not it was edited.
void TProjectParam::suiButton1Click()
{
    project_.CreateUser = platform::FromQ(suiEdit1->text());
    project_.Remark = FromMemo(suiMemo1->toPlainText());
    project_.Name = platform::FromQ(suiEdit2->text());
    project_.LinkMan = platform::FromQ(suiEdit4->text());
    project_.Fax = platform::FromQ(suiEdit5->text());
    project_.Tel = platform::FromQ(suiEdit6->text());
    project_.Customer = platform::FromQ(suiEdit3->text());
    // The header is part of the project file: a changed header must not be closed away unasked.
    project_.Modified = true;
    accept();
}

} // namespace classic

