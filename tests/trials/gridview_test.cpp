#include "assessmentcontext.h"
#include "fakeclock.h"
#include "fakeframes.h"
#include "gridmodel.h"
#include "itemtree.h"
#include "manualscheduler.h"
#include "trialscreens.h"
#include "warningtrap.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace {

// The A1 screen in an offscreen window, on a fake clock.
struct GridView {
    WarningTrap trap;
    FakeClock clock{300.0};
    ManualScheduler scheduler{clock};
    ScriptedRandom random;
    FakeFrames frames{clock};
    TrialFeedbackPort feedback;
    AssessmentContext context{CandidateRef{"C-261215-3333", Date{}}, DeviceProfile{}, nullptr, clock};
    int finishes = 0;
    std::unique_ptr<GridModel> model;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    bool exposed = false;

    GridView()
    {
        for (const PluginPtr& p : SubjectCatalog::plugins())
            if (p->id() == "A1")
                model.reset(static_cast<GridModel*>(makeTrialScreen(
                    p->makeView(context, [this](const SubjectOutcome&, const std::vector<TaskResult>&) { ++finishes; }),
                    TrialPorts{clock, scheduler, random, frames, feedback})));
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Trials/GenericTrialView.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("screenModel"), QVariant::fromValue<TrialScreenModel*>(model.get())}})));
        if (!root)
            WarningTrap::addErrors(component);
        window.resize(800, 700);
        if (root) {
            root->setParentItem(window.contentItem());
            root->setWidth(800);
        }
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    ~GridView() { root.reset(); }

    QQuickItem* item(const QString& name) const { return findItem(root.get(), name); }
    // A mouse press, and its release, on the middle of the item.
    void press(QQuickItem* target)
    {
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
    }
    QQuickItem* cellShowing(int number) const
    {
        return item(QStringLiteral("cell%1").arg(model->labels().indexOf(QString::number(number))));
    }
};

} // namespace

TEST(GridTrialView, APressOnACellIsTimedAtTheTouchDownAndTurnsItGreen)
{
    GridView v;
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    EXPECT_TRUE(v.model->ticking());  // started as it appeared
    QQuickItem* one = v.cellShowing(1);
    ASSERT_NE(one, nullptr);
    const QColor before = one->property("color").value<QColor>();

    v.clock.advance(1.25);
    const QPoint at = one->mapToScene(QPointF(one->width() / 2, one->height() / 2)).toPoint();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, at);
    // Counted at the press, before any release or tick.
    ASSERT_EQ(v.model->grid().data().stamps.size(), 1u);
    EXPECT_EQ(v.model->grid().data().stamps[0].responseUptime, 301.25);
    EXPECT_EQ(v.model->grid().data().stamps[0].correct, true);
    v.clock.advance(0.5);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(v.model->grid().data().stamps.size(), 1u);
    EXPECT_NE(one->property("color").value<QColor>(), before);

    v.press(v.cellShowing(3));
    EXPECT_EQ(v.model->grid().data().wrong, 1);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(GridTrialView, TheRestBannerReplacesTheGridAndItsButtonStartsTheNextRound)
{
    GridView v;
    for (int n = 1; n <= 25; ++n)
        v.model->press(static_cast<int>(v.model->labels().indexOf(QString::number(n))));
    QQuickItem* banner = v.item(QStringLiteral("banner"));
    QQuickItem* cells = v.item(QStringLiteral("cells"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(cells->isVisible());
    EXPECT_EQ(findItem(banner, QStringLiteral("title"))->property("text").toString(), "第 1 轮完成 · 0.0 s");
    QQuickItem* go = findItem(banner, QStringLiteral("go"));
    EXPECT_EQ(go->property("title").toString(), "进入第 2 轮 →");
    v.press(go);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_TRUE(cells->isVisible());
    EXPECT_EQ(v.model->grid().round(), 2);
    EXPECT_EQ(v.model->grid().data().sequenceSnapshots.size(), 2u);
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

TEST(GridTrialView, TheInterruptButtonEndsTheSubjectOnce)
{
    GridView v;
    QQuickItem* interrupt = v.item(QStringLiteral("interrupt"));
    ASSERT_NE(interrupt, nullptr);
    EXPECT_EQ(interrupt->property("title").toString(), "中断本项（记为未记全）");
    EXPECT_EQ(findItem(v.root.get(), QStringLiteral("kicker"))->property("text").toString(), "科目 A1 · VIS");
    v.press(interrupt);
    v.press(interrupt);
    EXPECT_EQ(v.finishes, 1);
    EXPECT_TRUE(v.model->finished());
    EXPECT_FALSE(v.model->ticking());
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}
