/*
 * Runs a start that must not open the app folder: it prints why, prints the self-check lines, and
 * shows one small window until it is closed. Both entry points differ only in the console line,
 * the properties handed to the window and the exit status, and share one routine for the rest. For
 * a start without a lock, the lock's problem code is turned into a sentence on what is wrong and a
 * sentence on what to do.
 */
#include "shell/alreadyopen.h"

#include "a11yprefs.h"
#include "assetlocator.h"
#include "bundleimages.h"
#include "designsystem.h"
#include "shell/launch.h"
#include "shell/startup.h"
#include "subject.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QVariantMap>

#include <iostream>

namespace AlreadyOpen {

namespace {

// The console line, the self-check lines, then the window until it is closed: status.
int showNotice(const std::vector<std::string>& arguments, const std::string& consoleLine, const QString& bundleFolder,
               const QVariantMap& notice, int status)
{
    std::cerr << consoleLine << '\n';
    std::cerr.flush();

    // The checks read only the bundle; the scoring one wants the catalogue's subjects.
    AssetLocator bundle(bundleFolder);
    // Filled before the checks are built over it, since they take their subjects from this
    // registry.
    TaskRegistry registry;
    SubjectCatalog::registerAll(registry);
    for (const std::string& line : runChecks(StartUpChecks::bundled(bundle, registry)).lines) {
        std::cout << line << '\n';
        // Flushed line by line so that a reader on a pipe gets each line now, not when the window
        // closes and the process ends.
        std::cout.flush();
    }

    A11yPrefs prefs;
    // Applied before the engine loads the window, so the window is built with the preset already
    // in force.
    applyPreset(A11yPreset::from(LaunchArguments::parse(arguments).a11y), prefs);
    // The lambda holds the bundle by reference, so the bundle must stay declared above the images
    // and outlive them.
    BundleImages images([&bundle](const QString& name) { return bundle.url(name, QStringLiteral("png")); });
    DesignSystem::registerSingletons(prefs, images);

    // Declared after everything the window shows, so that it goes first.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must come before load, because the properties are given to the root object as it is created.
    // An empty map leaves the window with its own defaults.
    engine.setInitialProperties(notice);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/AlreadyOpenWindow.qml")));
    // load returns nothing, so a missing root object is the sign of failure; returning here avoids
    // an event loop with no window to end it.
    if (engine.rootObjects().isEmpty())
        return 1;
    QCoreApplication::exec();
    // The event loop's own result is dropped, so closing the window yields the status the caller
    // chose.
    return status;
}

// What is under the lock's name, or why there is nothing there, as the notice's first sentence.
QString whatIsWrong(InstanceLock::Problem problem)
{
    using Problem = InstanceLock::Problem;
    // There is no default label, so a compiler that checks enum switches can point out a new
    // problem code not handled here.
    switch (problem) {
    case Problem::link:
        return QStringLiteral("本机数据旁的锁文件位置上是一个链接，不是测评自己的锁文件。");
    case Problem::folder:
        return QStringLiteral("本机数据旁的锁文件位置上是一个文件夹，不是锁文件。");
    case Problem::notAFile:
        return QStringLiteral("本机数据旁的锁文件位置上是一个管道、套接字或设备，不是锁文件。");
    case Problem::otherUser:
        return QStringLiteral("本机数据旁的锁文件属于另一个用户，不是测评自己的锁文件。");
    case Problem::otherNames:
        return QStringLiteral("本机数据旁的锁文件还有别的名字（硬链接），可能是别的程序的文件。");
    case Problem::cannotOpen:
        return QStringLiteral("本机数据旁的锁文件无法打开。");
    case Problem::cannotLock:
        return QStringLiteral("系统无法为本机数据旁的锁文件加锁。");
    case Problem::none:
    case Problem::noFolder:
    case Problem::noFolderAbove:
    case Problem::cannotMake:
        break;
    }
    // Shared by the codes that break out above: the lock file could not be set up beside the data,
    // so the sentence speaks of writing there.
    return QStringLiteral("无法在本机数据旁建立锁文件，那里不能写入。");
}

// What the candidate or the technician can do about it.
QString whatToDo(InstanceLock::Problem problem)
{
    using Problem = InstanceLock::Problem;
    // Grouped by remedy, not by cause: the first five are cured by moving away what occupies the
    // lock's place. cannotOpen has its own sentence in whatIsWrong but shares the advice on
    // permissions here.
    switch (problem) {
    case Problem::link:
    case Problem::folder:
    case Problem::notAFile:
    case Problem::otherUser:
    case Problem::otherNames:
        return QStringLiteral("请把下面这个位置上的东西移走，再重新打开测评。");
    case Problem::cannotLock:
        return QStringLiteral("请把本机数据放在支持文件锁的磁盘上，或请设备管理员处理，再重新打开测评。");
    case Problem::none:
    case Problem::noFolder:
    case Problem::noFolderAbove:
    case Problem::cannotMake:
    case Problem::cannotOpen:
        break;
    }
    return QStringLiteral("请检查下面这个位置的读写权限，再重新打开测评。");
}

} // namespace

std::string consoleLine(const QString& appFolder)
{
    return "[Instance] already open: " + appFolder.toStdString();
}

int run(const std::vector<std::string>& arguments, const QString& appFolder, const QString& bundleFolder)
{
    // Passes no properties, so the window shows its own wording for an assessment that is already
    // open.
    return showNotice(arguments, consoleLine(appFolder), bundleFolder, {}, kExitStatus);
}

NoLockNotice noLockNotice(const QString& lockFile, InstanceLock::Problem problem)
{
    // The note is three parts run together. For a link it says that a link is in the lock's place,
    // then why the assessment stays closed, then to move the thing away. That advice speaks of the
    // place below, so the path in place has to be shown under the note.
    return {
        .heading = QStringLiteral("测评无法打开"),
        .note = whatIsWrong(problem) +
                QStringLiteral("没有这把锁，就不能保证同一份本机数据只由一个窗口使用，所以测评没有打开，本机数据保持原样。") +
                whatToDo(problem),
        .place = lockFile,
    };
}

std::string noLockLine(const QString& appFolder, const InstanceLock& lock)
{
    // Names both paths, the lock's and the app folder's, so the line can be understood without the
    // window.
    return "[Instance] no lock at " + lock.path().toStdString() + ": " + lock.reason() +
           "; the app does not open " + appFolder.toStdString();
}

int runWithoutLock(const std::vector<std::string>& arguments, const QString& appFolder, const QString& bundleFolder,
                   const InstanceLock& lock)
{
    // Only reads the path and problem the lock already recorded; it does not try to take the lock
    // again.
    const NoLockNotice notice = noLockNotice(lock.path(), lock.problem());
    // The keys must match property names on the window's root object, or the texts do not reach
    // it.
    return showNotice(arguments, noLockLine(appFolder, lock), bundleFolder,
                      {{QStringLiteral("heading"), notice.heading},
                       {QStringLiteral("note"), notice.note},
                       {QStringLiteral("place"), notice.place}},
                      kNoLockExitStatus);
}

} // namespace AlreadyOpen
