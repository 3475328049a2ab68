// The sheets, the sidebar, the archive card and the hero panel, each loaded offscreen over its
// model: no QML warning, the texts as the models give them, and taps reaching the models.
#include "a11yprefs.h"
#include "archivecardmodel.h"
#include "heropanelmodel.h"
#include "itemtree.h"
#include "reportarchive.h"
#include "sessionharness.h"
#include "settingsmodel.h"
#include "sidebarmodel.h"
#include "warningtrap.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pinewick_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

using Phase = AssessmentSession::Phase;

// QML made from source in an offscreen window, its warnings caught; the source's root is an Item
// that holds the view under test, with the test's objects as its initial properties.
class Shown {
public:
    Shown(const QByteArray& qml, const QVariantMap& properties, QSize size)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Pinewick.Design\nimport Pinewick.App\n" + qml, QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!root) {
            WarningTrap::addErrors(component);
            return;
        }
        window.resize(size);
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(size));
        window.show();
        settle();
    }
    ~Shown() { root.reset(); }
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Popups put their content under the window's overlay, not under the root.
    QQuickItem* item(const char* name) const { return findItem(window.contentItem(), QString::fromUtf8(name)); }
    QString text(const char* name) const
    {
        QQuickItem* i = item(name);
        return i ? i->property("text").toString() : QString();
    }
    void tap(QQuickItem* target)
    {
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(&window, Qt::LeftButton, {}, at);
        settle();
    }

    WarningTrap trap;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST(SettingsSheetView, SwitchesWriteThePreferencesAndLegalSheetsOpenOverIt)
{
    A11yPrefs::shared().resetForTests();
    std::vector<QUrl> opened;
    SettingsSheetModel model(A11yPrefs::shared(), [&](const QUrl& url) { opened.push_back(url); return true; });
    {
        Shown shown(R"(Item {
                        id: host
                        property SettingsSheetModel model
                        property bool done: false
                        NativeSettingsSheet { model: host.model; open: !host.done; onDone: host.done = true }
                    })",
                    {{QStringLiteral("model"), QVariant::fromValue(&model)}}, QSize(390, 844));
        ASSERT_TRUE(shown.root);
        EXPECT_EQ(shown.text("sheetTitle"), "界面设置");
        EXPECT_EQ(shown.text("noteText"), "显示偏好只在本次打开期间有效，退出后恢复默认。测量过程中界面自动锁定，不显示本面板。");
        QQuickItem* light = shown.item("lightAppearance");
        ASSERT_NE(light, nullptr);
        shown.tap(findItem(light, QStringLiteral("switch")));
        EXPECT_TRUE(A11yPrefs::shared().lightAppearance());
        shown.tap(findItem(shown.item("motion"), QStringLiteral("switch")));
        EXPECT_TRUE(A11yPrefs::shared().reduceMotion());

        shown.tap(shown.item("terms"));
        EXPECT_EQ(model.legal(), "terms");
        EXPECT_EQ(shown.text("paragraph2"), "除本页说明外，还适用 Apple 的标准最终用户许可协议。");
        QQuickItem* link = shown.item("licenceLink");
        ASSERT_NE(link, nullptr);
        EXPECT_TRUE(link->isVisible());
        shown.tap(link);
        EXPECT_EQ(opened.size(), 1u);

        EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
    }
    A11yPrefs::shared().resetForTests();
}
