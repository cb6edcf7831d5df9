#include "actions/ProgressWindow.h"

#include "lang/TextCatalogue.h"
#include "toolkit/ClassicFont.h"
#include "util/MSG_BOX.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel *line(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ProgressWindow::ProgressWindow(QWidget *parent)
    // A title bar and nothing else: there is nothing to close or cancel.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PROGRESS_WINDOW"));
    setWindowTitle(kProgramCaption);
    setFont(platform::classicFont());
    setFixedSize(360, 80);
    // A sunken panel holds the two lines, so the window stands out from the main window
    // under it also where the desktop draws no frame.
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(8, 8, 8, 8);
    window->addWidget(panel);
    LAB_PROGRESS_COUNT = line(panel, QStringLiteral("LAB_PROGRESS_COUNT"));
    LAB_PROGRESS_FOLDER = line(panel, QStringLiteral("LAB_PROGRESS_FOLDER"));
    auto *lines = new QVBoxLayout(panel);
    lines->setContentsMargins(12, 6, 12, 6);
    lines->addWidget(LAB_PROGRESS_COUNT);
    lines->addWidget(LAB_PROGRESS_FOLDER);
}

void ProgressWindow::showState(const FolderProgress::State &state)
{
    // The numbers stand where the language puts %1 and %2.
    QString count = GET_TEXT(1520);
    count.replace(QStringLiteral("%1"), QString::number(state.foldersDone));
    count.replace(QStringLiteral("%2"), QString::number(state.folderCount));
    LAB_PROGRESS_COUNT->setText(count);
    const QString name = QFileInfo(state.current).fileName();
    LAB_PROGRESS_FOLDER->setText(state.current.isEmpty() ? QString() : GET_TEXT(1521) + u' ' + name);
}
