// An X server of the test's own (Xvfb, 1280 × 800 at 24 bits), on the first display number no other
// server holds, for a program the test starts with QT_QPA_PLATFORM=xcb. It lives no longer than the
// test process: the kernel ends it when the process dies, however it dies. Given a folder, it keeps
// its screen there in the file Xvfb_screen0 (-fbdir), which xvfbframebuffer.h reads.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

class PrivateXServer {
public:
    explicit PrivateXServer(const QString& framebufferFolder = {})
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_failure = QStringLiteral("Xvfb is not installed");
            return;
        }
        const pid_t parent = ::getpid();
        m_server.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(1);
        });
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // With -displayfd the server takes the first free display and writes its number, once it
        // accepts clients, to that descriptor: here its standard output. It is not reset when its
        // last client leaves: the test ends it then.
        QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"),    QStringLiteral("0"),
                              QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"),        QStringLiteral("-noreset")};
        if (!framebufferFolder.isEmpty())
            arguments << QStringLiteral("-fbdir") << framebufferFolder;
        m_server.start(xvfb, arguments);
        QByteArray out;
        while (!out.contains('\n') && m_server.waitForReadyRead(-1))
            out += m_server.readAllStandardOutput();
        const QByteArray number = out.trimmed();
        if (number.isEmpty()) {
            m_failure = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
            return;
        }
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }

    ~PrivateXServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(-1))
            m_server.kill();
    }

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Empty while the server runs; else why it does not.
    const QString& failure() const { return m_failure; }
    // The DISPLAY value of the server, ":<n>".
    const QString& display() const { return m_display; }
    // The server's process.
    qint64 processId() const { return m_server.processId(); }

private:
    QProcess m_server;
    QString m_failure;
    QString m_display;
};
