// Reading, writing and listing whole files, and letting the event loop run, for tests on real
// folders.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The file's bytes; empty when it cannot be read.
inline QByteArray contentOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Every file under the folder, hidden ones too, by its path inside the folder, with its bytes.
inline std::map<QString, QByteArray> filesUnder(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = contentOf(path);
    }
    return files;
}

// What differs between two listings of filesUnder: "+" and the path of a file that came, "-" of
// one that went, "~" of one whose bytes changed.
inline std::vector<std::string> changedFiles(const std::map<QString, QByteArray>& before,
                                             const std::map<QString, QByteArray>& after)
{
    std::vector<std::string> changes;
    for (const auto& [path, bytes] : after) {
        const auto earlier = before.find(path);
        if (earlier == before.end())
            changes.push_back((QStringLiteral("+") + path).toStdString());
        else if (earlier->second != bytes)
            changes.push_back((QStringLiteral("~") + path).toStdString());
    }
    for (const auto& [path, bytes] : before)
        if (!after.count(path))
            changes.push_back((QStringLiteral("-") + path).toStdString());
    return changes;
}

// Replaces the file with bytes; the test fails when it cannot be written.
inline void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs the event loop for ms milliseconds, so queued and timed work gets its turn.
inline void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds; false when it does not within the time.
template <class Condition>
bool within(int ms, Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > ms)
            return false;
        spin(5);
    }
    return true;
}
