// Writes cut off as a crash cuts them off: a child process writes one file through the app's own
// writers, and strace kills it as it is about to rename what it wrote aside over the target. Or
// the same write traced to its end, a call made to fail where the test says, and the calls it made
// read back in order. The test target defines PINEWICK_CUTOFF_WRITER, the child's path, and
// depends on it.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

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

// What one write traced to its end did.
struct TracedWrite {
    // The child's exit status (0 when the write went through); -1 when it did not exit by itself.
    int exitCode = -1;
    // The calls that make, open, write, sync, rename and remove files and folders, as strace
    // wrote them.
    QStringList trace;
};

// Writes name in folder through the writer of that kind ("documents", "app" or "append") under
// strace, with the options given (such as {"-e", "inject=fsync:error=EIO:when=2"}), to its end.
inline TracedWrite traceWrite(const char* kind, const QString& folder, const QString& name,
                              const QStringList& options = {})
{
    QTemporaryDir traceDir;
    const QString traceFile = traceDir.filePath(QStringLiteral("trace"));
    QStringList arguments = {QStringLiteral("-qq"), QStringLiteral("-o"), traceFile, QStringLiteral("-e"),
                             QStringLiteral("trace=mkdir,openat,write,fchmod,fsync,fdatasync,ftruncate,close,rename,"
                                            "renameat,renameat2,unlink,rmdir")};
    arguments += options;
    arguments += {QStringLiteral(PINEWICK_CUTOFF_WRITER), QString::fromUtf8(kind), folder, name};
    QProcess child;
    // A sanitizer's leak check cannot run under a tracer, and would fail the child's exit.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       (sanitizer.isEmpty() ? QString() : sanitizer + QLatin1Char(':')) + QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QStandardPaths::findExecutable(QStringLiteral("strace")), arguments);
    TracedWrite traced;
    if (child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit)
        traced.exitCode = child.exitCode();
    QFile trace(traceFile);
    if (trace.open(QIODevice::ReadOnly))
        traced.trace = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return traced;
}

// One call of a trace, a descriptor read as the path it was opened on.
struct TracedCall {
    // "openat", "fsync", "renameat2", …
    QString name;
    // The paths it named or the descriptor stood for: two for a rename.
    QStringList paths;
    bool ok = false;
};

// The calls of a trace in order; a line that is no finished call (a signal) is left out.
inline std::vector<TracedCall> tracedCallsOf(const QStringList& trace)
{
    static const QRegularExpression callPattern(QStringLiteral("^([a-z0-9_]+)\\((.*)\\)\\s+=\\s+(-?[0-9]+)"));
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QHash<QString, QString> opened;
    std::vector<TracedCall> calls;
    for (const QString& line : trace) {
        const auto call = callPattern.match(line);
        if (!call.hasMatch())
            continue;
        TracedCall traced{.name = call.captured(1), .paths = {}, .ok = !call.captured(3).startsWith(QLatin1Char('-'))};
        const QString arguments = call.captured(2);
        for (auto it = quoted.globalMatch(arguments); it.hasNext();)
            traced.paths.append(it.next().captured(1));
        if (traced.name == QStringLiteral("openat")) {
            if (traced.ok && !traced.paths.isEmpty())
                opened[call.captured(3)] = traced.paths.front();
        } else if (traced.paths.isEmpty() || traced.name == QStringLiteral("write")) {
            // A descriptor first: fsync(3), close(3), write(3, "…", n).
            const QString descriptor = arguments.section(QLatin1Char(','), 0, 0).trimmed();
            traced.paths = QStringList{opened.value(descriptor)};
            if (traced.name == QStringLiteral("close"))
                opened.remove(descriptor);
        }
        calls.push_back(traced);
    }
    return calls;
}
