// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/TCOLLECT_ACTION_DLG.h"

#include "platform/Modal.h"

using namespace Qt::StringLiterals;

TCOLLECT_ACTION_DLG *COLLECT_ACTION_DLG = nullptr;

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
