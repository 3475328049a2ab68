// Qt Quick Test entry for the records' views: software rendering, the shared capture folder in a
// temporary application folder, and `Fixture` to write runs into it. Each test fails on any warning.
#include "a11yprefs.h"
#include "capturefixture.h"
#include "privacystore.h"
#include "rawcapture.h"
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
Q_IMPORT_QML_PLUGIN(Pinewick_RecordsPlugin)

namespace {

// Writes runs into the capture folder the shared pairing scans.
class QmlCaptureFixture : public QObject {
    Q_OBJECT
    // Where the tests put their pictures of the views.
    Q_PROPERTY(QString shotFolder READ shotFolder CONSTANT)

public:
    explicit QmlCaptureFixture(QString root) : m_fixture(std::move(root)) {}

    QString shotFolder() const { return QStringLiteral(RECORDS_SHOTS); }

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
        PrivacyStore::resetForTests(m_dir.path());
        RawCapture::resetForTests();
        RetestPairing::resetForTests();
        m_fixture = std::make_unique<QmlCaptureFixture>(RawCapture::shared().writer().root());
        QDir().mkpath(m_fixture->shotFolder());
        qmlRegisterSingletonInstance("RecordsTest", 1, 0, "Fixture", m_fixture.get());
    }

    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }

    void cleanupTestCase()
    {
        A11yPrefs::shared().resetForTests();
        RetestPairing::resetForTests();
        RawCapture::resetForTests();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QmlCaptureFixture> m_fixture;
};

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "records_qml", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "qmltest_main.moc"
