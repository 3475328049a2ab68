// A real volume through FUSE mounted on a folder, for the tests of storage a user may keep the app's
// data on: exFAT, FAT and NTFS images mounted for every user, which show one owner and one mode for
// every file, bindfs forcing one owner onto a folder, and bindfs passing owners through. Seen by the
// calling thread and the programs it starts alone: the thread moves into a mount namespace of its
// own first (as SmallDisk). The file system's program runs in the foreground as a child that ends
// with the test process, however it ends.
#pragma once

#include "ownmounts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

class FuseVolume {
public:
    enum class Kind {
        exfat,           // exfat-fuse on an image, allow_other,umask=000,uid=: the owner's, 0777, every file
        fat,             // fusefat on an image, allow_other: root's, 0700, every file; no permission checked
        ntfs,            // ntfs-3g on an image, allow_other,umask=000,uid=: the owner's, 0777, every file
        bindfsOneOwner,  // bindfs --force-user= over a folder: every file the owner's, modes kept
        bindfs,          // bindfs passing owners and modes through, as a FUSE volume that keeps owners
    };

    static const char* nameOf(Kind kind)
    {
        switch (kind) {
        case Kind::exfat:
            return "exFAT through exfat-fuse";
        case Kind::fat:
            return "FAT through fusefat";
        case Kind::ntfs:
            return "NTFS through ntfs-3g";
        case Kind::bindfsOneOwner:
            return "bindfs --force-user";
        case Kind::bindfs:
            return "bindfs keeping owners";
        }
        return "";
    }

    // Whether the volume shows one owner for every file.
    static bool oneOwner(Kind kind) { return kind != Kind::bindfs; }

    // Mounts a volume of the kind on the folder at, showing owner as every file's where the kind
    // takes one; its image, or the folder bindfs shows, goes in the folder spare. Needs root and
    // /dev/fuse.
    FuseVolume(Kind kind, const QString& at, const QString& spare, uid_t owner = 0) : m_at(at)
    {
        const QString forced = QStringLiteral("allow_other,umask=000,uid=%1,gid=%1").arg(owner);
        if (::geteuid() != 0) {
            m_reason = "only root mounts a volume for the test";
            return;
        }
        if (!m_mounts.ready()) {
            m_reason = m_mounts.reason();
            return;
        }
        struct stat before {};
        if (::stat(QFile::encodeName(at).constData(), &before) != 0) {
            m_reason = "no folder to mount on";
            return;
        }
        const QString image = spare + QStringLiteral("/volume.img");
        QString program;
        QStringList arguments;
        switch (kind) {
        case Kind::exfat:
            if (!makeImage(image, QStringLiteral("mkfs.exfat"), {image}) || !attachLoop(image))
                return;
            // As root exfat-fuse takes only a block device.
            program = QStringLiteral("mount.exfat-fuse");
            arguments = {QStringLiteral("-d"), QStringLiteral("-o"), forced, m_loop, at};
            break;
        case Kind::fat:
            if (!makeImage(image, QStringLiteral("mkfs.vfat"), {image}))
                return;
            program = QStringLiteral("fusefat");
            arguments = {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("rw+,allow_other"), image, at};
            break;
        case Kind::ntfs:
            if (!makeImage(image, QStringLiteral("mkntfs"), {QStringLiteral("-F"), QStringLiteral("-f"), QStringLiteral("-q"), image}))
                return;
            program = QStringLiteral("ntfs-3g");
            arguments = {QStringLiteral("-o"), QStringLiteral("no_detach,") + forced, image, at};
            break;
        case Kind::bindfsOneOwner:
            program = QStringLiteral("bindfs");
            arguments = {QStringLiteral("-f"), QStringLiteral("--force-user=%1").arg(owner),
                         QStringLiteral("--force-group=%1").arg(owner), QStringLiteral("-o"), QStringLiteral("allow_other"),
                         spare, at};
            break;
        case Kind::bindfs:
            program = QStringLiteral("bindfs");
            arguments = {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("allow_other"), spare, at};
            break;
        }
        const QString path = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                                                       QStringLiteral("/sbin"), QStringLiteral("/bin")});
        if (path.isEmpty()) {
            m_reason = program.toStdString() + " is not installed";
            return;
        }
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_daemon.setStandardOutputFile(QProcess::nullDevice());
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        m_daemon.start(path, arguments);
        if (!m_daemon.waitForStarted(-1)) {
            m_reason = program.toStdString() + " did not start";
            return;
        }
        // Mounted once the folder is another file system's root.
        constexpr long kFuseMagic = 0x65735546;
        for (;;) {
            struct statfs volume {};
            struct stat now {};
            if (::statfs(QFile::encodeName(at).constData(), &volume) == 0 && volume.f_type == kFuseMagic &&
                ::stat(QFile::encodeName(at).constData(), &now) == 0 && now.st_dev != before.st_dev)
                break;
            if (m_daemon.state() == QProcess::NotRunning) {
                m_reason = program.toStdString() + " ended without mounting";
                return;
            }
            QThread::msleep(10);
        }
        m_mounted = true;
        // The loop device goes once its last user, the file system's program, lets it go.
        if (m_loopFd >= 0) {
            ::close(m_loopFd);
            m_loopFd = -1;
        }
    }

    ~FuseVolume()
    {
        if (m_mounted && ::umount2(QFile::encodeName(m_at).constData(), 0) != 0)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
        if (m_daemon.state() != QProcess::NotRunning) {
            if (!m_daemon.waitForFinished(5000)) {
                m_daemon.kill();
                m_daemon.waitForFinished(-1);
            }
        }
        if (m_loopFd >= 0)
            ::close(m_loopFd);
    }

    FuseVolume(const FuseVolume&) = delete;
    FuseVolume& operator=(const FuseVolume&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }

private:
    bool makeImage(const QString& image, const QString& mkfs, const QStringList& arguments)
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(32 * 1024 * 1024)) {
            m_reason = "no image file";
            return false;
        }
        file.close();
        const QString path = QStandardPaths::findExecutable(mkfs, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (path.isEmpty()) {
            m_reason = mkfs.toStdString() + " is not installed";
            return false;
        }
        QProcess make;
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start(path, arguments);
        if (!make.waitForFinished(-1) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
            m_reason = mkfs.toStdString() + " failed: " + make.readAll().toStdString();
            return false;
        }
        return true;
    }

    // A free loop device over the image, let go of by the kernel once nothing has it open.
    bool attachLoop(const QString& image)
    {
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int backing = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        for (int tries = 0; control >= 0 && backing >= 0 && tries < 16 && m_loopFd < 0; ++tries) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0)
                break;
            const std::string device = "/dev/loop" + std::to_string(number);
            const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                continue;
            loop_config config {};
            config.fd = static_cast<__u32>(backing);
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (::ioctl(fd, LOOP_CONFIGURE, &config) == 0) {
                m_loopFd = fd;
                m_loop = QString::fromStdString(device);
            } else {
                ::close(fd);
            }
        }
        if (backing >= 0)
            ::close(backing);
        if (control >= 0)
            ::close(control);
        if (m_loopFd < 0)
            m_reason = std::string("no loop device for the image: ") + std::strerror(errno);
        return m_loopFd >= 0;
    }

    OwnMounts m_mounts;  // first made, last undone
    QString m_at;
    bool m_mounted = false;
    int m_loopFd = -1;
    QString m_loop;
    QProcess m_daemon;
    std::string m_reason;
};
