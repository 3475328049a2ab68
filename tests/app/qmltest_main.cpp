// Qt Quick Test entry for the app's views: software rendering, the design's and the retest card's
// singletons over a pairing of a capture folder in a temporary application folder, and `Fixture` to
// write runs into it. Each test fails on any warning.
#include "a11yprefs.h"
#include "bundleimages.h"
#include "capturefixture.h"
#include "cards/reteststatusmodel.h"
#include "designsystem.h"
#include "eventbus.h"
#include "privacystore.h"
#include "retestpairing.h"

#include <QDir>
#include <QObject>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_AppPlugin)

namespace {

// Writes runs into the capture folder the card's pairing scans.
class QmlCaptureFixture : public QObject {
    Q_OBJECT
    // Where the tests put their pictures of the views.
    Q_PROPERTY(QString shotFolder READ shotFolder CONSTANT)

public:
    explicit QmlCaptureFixture(QString root) : m_fixture(std::move(root)) {}

    QString shotFolder() const { return QStringLiteral(APP_SHOTS); }

    Q_INVOKABLE void run(const QString& runId, const QString& candidateId, const QStringList& subjects) const
    {
        std::vector<std::string> ids;
        for (const QString& subject : subjects)
            ids.push_back(subject.toStdString());
        m_fixture.run(runId.toStdString(), candidateId.toStdString(), ids);
    }
    Q_INVOKABLE void clear() const { m_fixture.clear(); }

private:
    CaptureFixture m_fixture;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        m_store = std::make_unique<PrivacyStore>(m_dir.path());
        m_pairing = std::make_unique<RetestPairing>(m_store->pathOf(QStringLiteral("captures")), m_bus);
        m_fixture = std::make_unique<QmlCaptureFixture>(m_pairing->captureFolder());
        QDir().mkpath(m_fixture->shotFolder());
        DesignSystem::registerSingletons(m_prefs, m_images);
        RetestStatusModel::registerSingleton(*m_pairing);
        qmlRegisterSingletonInstance("AppTest", 1, 0, "Fixture", m_fixture.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }

private:
    QTemporaryDir m_dir;
    DomainEventBus m_bus;
    A11yPrefs m_prefs;
    BundleImages m_images;
    std::unique_ptr<PrivacyStore> m_store;
    std::unique_ptr<RetestPairing> m_pairing;
    std::unique_ptr<QmlCaptureFixture> m_fixture;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "app_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "qmltest_main.moc"
