// Writes cut off as a crash cuts them off: a child process writes one file through the app's own
// writers, and strace kills it as it is about to rename what it wrote aside over the target. The
// test target defines PINEWICK_CUTOFF_WRITER, the child's path, and depends on it.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// What one cut-off write left.
struct CutOff {
    // The entry that appeared beside the target: what the write put aside. Empty when the write
    // was not cut off as it should have been (the test has failed then).
    QString aside;
    // The child's calls that create, sync and rename files, up to the kill, as strace wrote them.
    QStringList trace;
};

// Why no write can be cut off here: no strace, or one that may not trace a child. Nothing when
// one can.
inline std::optional<QString> cutOffUnavailable()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        return QStringLiteral("strace is not installed");
    QProcess probe;
    probe.start(strace, {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                         QStringLiteral("true")});
    if (!probe.waitForFinished(-1) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("strace cannot trace a child here: ") + QString::fromUtf8(probe.readAllStandardError());
    return std::nullopt;
}

inline QSet<QString> cutOffEntriesOf(const QString& folder)
{
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return QSet<QString>(names.begin(), names.end());
}

// Writes name in folder through the writer of that kind ("documents" or "app"), killed at its
// rename. The test fails unless the child was killed and exactly one entry appeared beside the
// target.
inline CutOff cutOffWrite(const char* kind, const QString& folder, const QString& name)
{
    CutOff cut;
    const QString beside = QFileInfo(folder + QLatin1Char('/') + name).absolutePath();
    const QSet<QString> before = cutOffEntriesOf(beside);
    QTemporaryDir traceDir;
    const QString traceFile = traceDir.filePath(QStringLiteral("trace"));
    const QString renames = QStringLiteral("rename,renameat,renameat2");
    QProcess child;
    child.start(QStandardPaths::findExecutable(QStringLiteral("strace")),
                {QStringLiteral("-qq"), QStringLiteral("-o"), traceFile, QStringLiteral("-e"),
                 QStringLiteral("trace=openat,fsync,fdatasync,") + renames, QStringLiteral("-e"),
                 QStringLiteral("inject=") + renames + QStringLiteral(":signal=SIGKILL"),
                 QStringLiteral(PINEWICK_CUTOFF_WRITER), QString::fromUtf8(kind), folder, name});
    // strace ends itself with the signal that ended the child.
    const bool killed = child.waitForFinished(-1) && child.exitStatus() == QProcess::CrashExit;
    EXPECT_TRUE(killed) << "not cut off: " << name.toStdString() << " exit " << child.exitCode() << " "
                        << child.readAllStandardError().toStdString();
    QFile trace(traceFile);
    if (trace.open(QIODevice::ReadOnly))
        cut.trace = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QSet<QString> added = cutOffEntriesOf(beside) - before;
    EXPECT_EQ(added.size(), 1) << name.toStdString();
    if (killed && added.size() == 1)
        cut.aside = beside + QLatin1Char('/') + *added.begin();
    return cut;
}
