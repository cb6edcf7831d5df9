#include "zip/ZipReporter.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"trelvix-zip"_s;

// The work runs on this thread, so the window is repainted between the steps.
class WindowReporter : public ZipReporter {
public:
    WindowReporter()
    {
        m_window.setWindowTitle(kTitle);
        m_window.setCancelButton(nullptr);
        m_window.setMinimumDuration(0);
        m_window.setMinimumWidth(420);
        m_window.show();
    }

    void collecting(const QString &archive, qsizetype found) override
    {
        m_window.setLabelText(u"Dateien für %1 werden gesucht …\n%2 gefunden"_s.arg(archive).arg(found));
        m_window.setRange(0, 0); // busy: nobody knows yet how many there are
        QCoreApplication::processEvents();
    }

    void writing(const QString &archive, double done) override
    {
        m_window.setLabelText(u"%1 wird geschrieben …"_s.arg(archive));
        m_window.setRange(0, 100);
        m_window.setValue(int(done * 100));
        QCoreApplication::processEvents();
    }

    void finished(ZipOutcome outcome, const QString &message) override
    {
        m_window.hide();
        switch (outcome) {
        case ZipOutcome::Written:
            QMessageBox::information(nullptr, kTitle, message);
            break;
        case ZipOutcome::WrittenWithGaps:
            QMessageBox::warning(nullptr, kTitle, message);
            break;
        case ZipOutcome::NothingWritten:
            QMessageBox::critical(nullptr, kTitle, message);
            break;
        }
    }

private:
    QProgressDialog m_window;
};

} // namespace

std::unique_ptr<ZipReporter> makeWindowReporter() { return std::make_unique<WindowReporter>(); }
