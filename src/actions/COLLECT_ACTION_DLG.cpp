#include "actions/COLLECT_ACTION_DLG.h"

#include "config/CONFIG.h"
#include "lang/LANG95_U.h"
#include "toolkit/Modal.h"
#include "platform/ProcessStarter.h"
#include "util/F_UTIL.h"

using namespace Qt::StringLiterals;

TCOLLECT_ACTION_DLG *COLLECT_ACTION_DLG = nullptr;

namespace {

// Only the ASCII letters change, so that no other letter can pass for one of ".ZIP".
QString upperAscii(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

} // namespace

TCOLLECT_ACTION_DLG::TCOLLECT_ACTION_DLG(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"COLLECT_ACTION_DLG"_s);
    SaveDialog1.setObjectName(u"SaveDialog1"_s);
    // Every file is listed, no extension is added and an existing archive is chosen
    // without a question: the archiver adds to it.
    SaveDialog1.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1.setFileMode(QFileDialog::AnyFile);
    SaveDialog1.setOption(QFileDialog::DontConfirmOverwrite);
    COLLECT_ACTION_DLG = this;
}

TCOLLECT_ACTION_DLG::~TCOLLECT_ACTION_DLG()
{
    if (COLLECT_ACTION_DLG == this)
        COLLECT_ACTION_DLG = nullptr;
}

std::optional<QString> TCOLLECT_ACTION_DLG::chooseArchive(const QString &title, const QString &initialFolder)
{
    SaveDialog1.setWindowTitle(title);
    SaveDialog1.setDirectory(initialFolder);
    // A full name takes the dialog to that name's folder with the name filled in.
    if (!m_chosenArchive.isEmpty())
        SaveDialog1.selectFile(m_chosenArchive);
    if (platform::modal().execDialog(SaveDialog1) != QDialog::Accepted)
        return std::nullopt;
    m_chosenArchive = SaveDialog1.selectedFiles().value(0);
    return m_chosenArchive;
}

int COLLECT_WORK()
{
    Q_ASSERT(COLLECT_ACTION_DLG);
    // Taken as typed: a mask of blanks is a mask.
    const QString mask = platform::modal().inputBox(GET_TEXT(1506), GET_TEXT(1702), QString());
    if (mask.isEmpty())
        return COLLECT_CANCELLED;
    const QString pattern = JOIN_PATH(TARGET_PATH, mask);

    const std::optional<QString> chosen = COLLECT_ACTION_DLG->chooseArchive(GET_TEXT(1701), HOME_PATH);
    if (!chosen)
        return COLLECT_CANCELLED;

    // Each field is one argument, whatever blanks or shell characters it holds.
    const QStringList arguments{u"-a"_s, u"-r"_s, WITH_ZIP_EXTENSION(*chosen), pattern};
    if (!platform::processStarter().startDetached(ZIP_PROG, arguments))
        return COLLECT_NOT_STARTED;
    return COLLECT_STARTED;
}

QString WITH_ZIP_EXTENSION(const QString &chosen)
{
    QString archive = chosen;
    if (archive.size() < 5)
        archive += u".zip"_s;
    if (upperAscii(archive.right(4)) != u".ZIP"_s)
        archive += u".zip"_s;
    return archive;
}

QString COLLECT_RESULT_MESSAGE(int result)
{
    switch (result) {
    case COLLECT_STARTED:
        return GET_TEXT(1507);
    case COLLECT_NOT_STARTED:
        return GET_TEXT(1606) + u'\r' + u'(' + ZIP_PROG + u')';
    default:
        return GET_TEXT(1509);
    }
}
