#include "assessmentsession.h"
#include "fakeframes.h"
#include "layoutstaging.h"
#include "runningpage.h"
#include "a11yprefs.h"
#include "settingsmodel.h"
#include "sidebarmodel.h"
#include "itemtree.h"
#include "sessionharness.h"
#include "warningtrap.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

Q_IMPORT_QML_PLUGIN(Pinewick_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

struct Shown {
    SessionHarness harness;
    FakeFrames frames{harness.clock};
    TrialFeedbackPort feedback;
    std::unique_ptr<AssessmentSession> session;
    std::unique_ptr<RunningPage> page;
    SettingsSheetModel settings{A11yPrefs::shared(), [](const QUrl&) { return false; }};
    std::unique_ptr<DomainSidebarModel> sidebar;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    Shown(AssessmentSession::Phase phase, QSize size)
    {
        session = phase == AssessmentSession::Phase::running
            ? LayoutStaging::makeSession(phase, std::string("A1"), harness.ports())
            : harness.makeSession(phase);
        page = std::make_unique<RunningPage>(*session, TrialPorts{
                                                                    .clock = harness.clock,
                                                                    .scheduler = harness.scheduler,
                                                                    .random = harness.random,
                                                                    .frames = frames,
                                                                    .sound = harness.player,
                                                                    .feedback = feedback,
                                                                    .wallClock = [] { return Date{}; },
                                                                });
        sidebar = std::make_unique<DomainSidebarModel>(*session);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/App/NativeRootView.qml")));
        root.reset(component.createWithInitialProperties({
            {QStringLiteral("session"), QVariant::fromValue(session.get())},
            {QStringLiteral("runningPage"), QVariant::fromValue(page.get())},
            {QStringLiteral("settings"), QVariant::fromValue(&settings)},
            {QStringLiteral("sidebar"), QVariant::fromValue(sidebar.get())},
        }));
        if (!root)
            WarningTrap::addErrors(component);
        if (auto* item = qobject_cast<QQuickItem*>(root.get())) {
            window.resize(size);
            item->setParentItem(window.contentItem());
            item->setSize(QSizeF(size));
        }
        window.show();
        QCoreApplication::processEvents();
    }
    ~Shown()
    {
        root.reset();
        sidebar.reset();
        page.reset();
        session.reset();
    }
    QQuickItem* item(const char* objectName) const
    {
        return findItem(qobject_cast<QQuickItem*>(root.get()), QString::fromUtf8(objectName));
    }
    QString text(const char* objectName) const
    {
        QQuickItem* i = item(objectName);
        return i ? i->property("text").toString() : QString();
    }
};

} // namespace

TEST(NativeRootView, EveryPhaseLoadsWithoutQmlWarningsAtBothSizes)
{
    for (QSize size : {QSize(1280, 800), QSize(390, 844)}) {
        for (AssessmentSession::Phase phase : AssessmentSession::kAllPhases) {
            SCOPED_TRACE(std::string(AssessmentSession::name(phase)) + " " + std::to_string(size.width()));
            WarningTrap trap;
            Shown shown(phase, size);
            ASSERT_TRUE(shown.root);
            EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
        }
    }
}

TEST(NativeRootView, RunningShowsTheGridStageWithoutSettings)
{
    WarningTrap trap;
    Shown shown(AssessmentSession::Phase::running, QSize(390, 844));
    EXPECT_EQ(shown.text("headerTitle"), "测量中");
    EXPECT_EQ(shown.text("kicker"), "科目 A1 · VIS");
    EXPECT_EQ(shown.text("roundText"), "第 1/3 轮 · 目标 1");
    QQuickItem* settings = shown.item("settingsButton");
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_NE(shown.item("cell24"), nullptr);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(NativeRootView, APhaseChangeReplacesThePageAndItsTitle)
{
    WarningTrap trap;
    Shown shown(AssessmentSession::Phase::checkIn, QSize(1280, 800));
    EXPECT_EQ(shown.text("placeholderTitle"), "签到");
    shown.session->setPhase(AssessmentSession::Phase::consent);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.text("headerTitle"), "知情同意");
    EXPECT_EQ(shown.text("placeholderTitle"), "知情同意");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}
