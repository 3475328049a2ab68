// Qt Quick Test entry for the design components: software rendering, the design's singletons and
// fixture images. Each test case fails on any warning (DesignTestCase).
#include "a11yprefs.h"
#include "bundleimages.h"
#include "designsystem.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        // A valid PNG, one larger than the offscreen screen, and a file of that kind that no
        // decoder can read.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(QColor(0x35, 0xC8, 0xE8));
        image.save(m_dir.filePath("fixture-ok.png"));
        QImage wide(1700, 1300, QImage::Format_RGB32);
        wide.fill(QColor(0xE8, 0xA9, 0x4B));
        wide.save(m_dir.filePath("fixture-wide.png"));
        QFile broken(m_dir.filePath("fixture-broken.png"));
        if (broken.open(QIODevice::WriteOnly))
            broken.write("not an image");
        const QString root = m_dir.path();
        m_images.setLookup([root](const QString& name) -> std::optional<QString> {
            const QString file = QDir(root).filePath(name + ".png");
            if (QFile::exists(file))
                return file;
            return std::nullopt;
        });
        DesignSystem::registerSingletons(m_prefs, m_images);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

private:
    QTemporaryDir m_dir;
    A11yPrefs m_prefs;
    BundleImages m_images;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "design_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "qmltest_main.moc"
