// Renders the design gallery offscreen to PNG, in the dark and light schemes with normal and
// large text, so the components can be looked at; any QML warning fails the run.
#include "a11yprefs.h"
#include "bundleimages.h"
#include "designsystem.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

// Global because a Qt message handler is a plain function and cannot carry state of its own.
int g_warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Warnings and anything graver count. The handler replaces Qt's own, so debug and info
    // messages are dropped without being printed.
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_warnings;
        std::fprintf(stderr, "warning: %s\n", qPrintable(message));
    }
}

// The first PNG of that base name anywhere below the root.
std::optional<QString> findPng(const QString& root, const QString& name)
{
    // Directory order is not sorted, so if two folders hold the same file name, either may be
    // found.
    QDirIterator it(root, {name + ".png"}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext())
        return it.next();
    return std::nullopt;
}

// Runs an event loop for the given time, so that bindings, layout and drawing can go on; a plain
// sleep would hold them up.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Takes the output folder and the image folder as optional arguments. Returns 0 when all went
// well, 1 after warnings, 2 when a page does not load and 3 when a picture cannot be grabbed or
// saved.
int main(int argc, char** argv)
{
    // Has to come before QGuiApplication, which picks its platform while it is built. The graphics
    // API likewise has to be chosen before the first window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(countWarnings);

    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const QString images = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(GALLERY_IMAGES);
    QDir().mkpath(out);
    A11yPrefs prefs;
    BundleImages bundleImages([images](const QString& name) { return findPng(images, name); });
    // Done once, before any engine loads a page. All views share these preferences, so a change
    // below reaches the page on show.
    DesignSystem::registerSingletons(prefs, bundleImages);

    struct Page { const char* file; int width; int height; };
    const Page pages[] = {
        {"Components.qml", 1180, 1320},
        {"Backdrops.qml", 1180, 900},
        {"Grades.qml", 1180, 1000},
        {"Sheet.qml", 1100, 1000},
        {"Sheet.qml", 640, 460},
    };
    struct Variant { const char* name; bool light; bool large; };
    const Variant variants[] = {
        {"dark", false, false},
        {"light", true, false},
        {"dark-large", false, true},
        {"light-large", true, true},
    };

    for (const Page& page : pages) {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(page.width, page.height);
        // The last variant of the page before left light appearance and large text on, so each
        // page starts from known values.
        prefs.setLightAppearance(false);
        prefs.setLargeText(false);
        prefs.setHighContrast(false);
        // Animations would leave a state change half drawn in the grab.
        prefs.setReduceMotion(true);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(GALLERY_DIR "/") + page.file));
        if (view.status() != QQuickView::Ready)
            return 2;
        view.show();
        for (const Variant& v : variants) {
            prefs.setLightAppearance(v.light);
            prefs.setLargeText(v.large);
            settle(150);
            const QImage shot = view.grabWindow();
            // chopped(4) removes ".qml", so Components.qml gives components-1180-dark.png. The
            // width keeps the two sizes of Sheet.qml from overwriting each other.
            const QString base = QString::fromLatin1(page.file).chopped(4).toLower() + "-" +
                                 QString::number(page.width);
            const QString file = QDir(out).filePath(base + "-" + v.name + ".png");
            if (shot.isNull() || !shot.save(file))
                return 3;
            std::printf("%s\n", qPrintable(file));
        }
    }
    // Warnings are judged at the end, so the pictures are written even in a run that fails for
    // them.
    return g_warnings == 0 ? 0 : 1;
}
