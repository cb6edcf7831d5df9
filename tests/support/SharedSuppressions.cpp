// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SharedSuppressions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Points the sanitizers' options at copies of their suppression files and puts the options back on
// destruction. Programs that should see the changed options must be started while the object
// lives.
SharedSuppressions::SharedSuppressions(const QString &folder)
{
    // The second group is the path up to the next colon: "/a/b.supp" in
    // "verbosity=1:suppressions=/a/b.supp".
    static const QRegularExpression suppressions(QStringLiteral("(^|:)suppressions=([^:]*)"));
    QDir().mkpath(folder);
    for (const char *variable : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const QByteArray options = qgetenv(variable);
        const QRegularExpressionMatch found = suppressions.match(QString::fromLocal8Bit(options));
        if (!found.hasMatch())
            continue;
        const QString original = found.captured(2);
        const QString copy = folder + u'/' + QString::fromLatin1(variable).toLower() + QStringLiteral(".supp");
        // A copy made for a run started earlier stays as it is: that run may be reading it.
        if (!QFile::exists(copy) && QFile::copy(original, copy))
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QString changed = QString::fromLocal8Bit(options);
        // Replaced by position, so the other options in the variable stay as they were.
        changed.replace(found.capturedStart(2), found.capturedLength(2), copy);
        // Variables without a suppressions option never get here, so the destructor leaves them
        // alone.
        m_before.append({variable, options});
        qputenv(variable, changed.toLocal8Bit());
    }
}

SharedSuppressions::~SharedSuppressions()
{
    for (const auto &[variable, options] : std::as_const(m_before))
        qputenv(variable.constData(), options);
}
