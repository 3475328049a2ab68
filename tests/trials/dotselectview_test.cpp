#include "dotselectmodel.h"
#include "screenview.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace dotselectview_test {

using DotView = ScreenView<DotSelectModel>;

// The dots appear with the play area; once they stop, a press marks one and the confirm button,
// timed at its touch-down, ends the bout.
TEST(DotSelectTrialView, DotsAppearWithTheAreaAndTheConfirmIsTimedAtItsTouchDown)
{
    // Eight dots in a row, standing still.
    DotView v("D1", std::nullopt, [](TrialHarness& h) {
        for (int i = 0; i < 8; ++i)
            h.random.reals.insert(h.random.reals.end(), {40.0 + 60.0 * i, 150.0, 0.0, 0.0});
    });
    ASSERT_TRUE(v.root);
    ASSERT_TRUE(v.exposed);
    QQuickItem* area = v.item("playArea");
    ASSERT_NE(area, nullptr);
    // The dots come with the first frame that shows the area laid out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return v.model->dotCount() == 8; }));
    EXPECT_EQ(area->height(), 300);
    EXPECT_EQ(v.model->controller().fieldWidth(), area->width());
    EXPECT_EQ(v.model->controller().fieldWidth(), 800 - 2 * 16);
    v.settle();
    QQuickItem* target = v.item("dot0");
    QQuickItem* other = v.item("dot5");
    ASSERT_NE(target, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(target->width(), 22);
    EXPECT_NE(target->property("color").value<QColor>(), other->property("color").value<QColor>());
    EXPECT_FALSE(v.item("confirm")->isVisible());
    EXPECT_EQ(v.text("roundText"), "第 1/4 组 · 记住高亮");

    v.h.run(1.9);
    v.settle();
    EXPECT_EQ(target->property("color").value<QColor>(), other->property("color").value<QColor>());
    // Centred on the dot's place.
    EXPECT_NEAR(target->x() + 11, v.model->dotX()[0].toDouble(), 1e-6);
    v.h.run(4.0);
    ASSERT_TRUE(v.model->confirming());
    v.settle();
    EXPECT_TRUE(v.item("confirm")->isVisible());
    EXPECT_EQ(v.item("confirm")->property("title").toString(), "确认作答 →");
    v.press(v.item("dot5"));
    EXPECT_TRUE(v.model->dotSelected()[5].toBool());
    v.settle();
    EXPECT_EQ(v.item("dot5")->property("border").value<QObject*>()->property("width").toInt(), 3);

    v.h.clock.advance(0.4);
    const double pressedAt = v.h.clock.now();
    QQuickItem* confirm = v.item("confirm");
    const QPoint at = confirm->mapToScene(QPointF(confirm->width() / 2, confirm->height() / 2)).toPoint();
    QTest::mousePress(&v.window, Qt::LeftButton, {}, at);
    ASSERT_EQ(v.h.data().stamps.size(), 1u);
    EXPECT_NEAR(v.h.data().stamps[0].responseUptime, pressedAt, 0.001);
    EXPECT_EQ(v.h.data().stamps[0].correct, false);
    v.h.clock.advance(0.1);
    QTest::mouseRelease(&v.window, Qt::LeftButton, {}, at);
    EXPECT_EQ(v.h.data().stamps.size(), 1u);
    v.settle();
    EXPECT_TRUE(v.item("banner")->isVisible());
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("title"))->property("text").toString(), "这一组记下了");
    EXPECT_EQ(findItem(v.item("banner"), QStringLiteral("go"))->property("title").toString(), "进入第 2 轮 →");
    EXPECT_EQ(WarningTrap::messages(), std::vector<std::string>{});
}

// One bout's places: a dot's centre and its velocity, as drawn.
struct Place {
    double x, y, vx, vy;
};
const Place kPlaces[8] = {
    {60, 50, 1.5, 0.5},  {150, 240, -1.0, 1.0}, {240, 120, 0.5, -1.5}, {330, 200, -1.5, -0.5},
    {420, 80, 1.0, 1.5}, {510, 160, -0.5, 1.0}, {600, 260, 1.5, -1.0}, {690, 30, -1.0, -1.5},
};

// D1 with dot id i at kPlaces[placeOf[i]]: the first three ids are the targets.
std::unique_ptr<DotView> dotsAt(const std::array<int, 8>& placeOf)
{
    auto v = std::make_unique<DotView>("D1", std::nullopt, [placeOf](TrialHarness& h) {
        for (int place : placeOf) {
            const Place& p = kPlaces[place];
            h.random.reals.insert(h.random.reals.end(), {p.x, p.y, p.vx, p.vy});
        }
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return v->model->dotCount() == 8; }));
    v->settle();
    return v;
}

// The dots as a screen reader meets them, in the tree's order: where each is in the window, and
// everything it exposes.
std::vector<std::string> dotsAsRead(DotView& v)
{
    const QQuickItem* area = v.item(QStringLiteral("playArea"));
    const QPoint origin = v.window.mapToGlobal(QPoint(0, 0));
    std::vector<std::string> out;
    for (const accessibility::Node& node : accessibility::nodes(v.window)) {
        const auto* item = qobject_cast<const QQuickItem*>(node.object);
        if (!item || item->parentItem() != area)
            continue;
        QAccessibleInterface* dot = QAccessible::queryAccessibleInterface(node.object);
        const QRect at = dot->rect().translated(-origin);
        const QAccessible::State state = dot->state();
        out.push_back(QStringLiteral("%1 role %2 '%3' checkable %4 checked %5 at %6,%7 %8x%9")
                          .arg(node.name)
                          .arg(static_cast<int>(node.role))
                          .arg(dot->text(QAccessible::Description))
                          .arg(state.checkable)
                          .arg(state.checked)
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height())
                          .toStdString());
    }
    return out;
}

// The element a screen reader finds over a dot of the controller.
QQuickItem* elementOver(DotView& v, const Dot& dot)
{
    const QQuickItem* area = v.item(QStringLiteral("playArea"));
    const QPointF centre = area->mapToScene(QPointF(dot.x, dot.y));
    for (QQuickItem* item : area->childItems()) {
        const QPointF own = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (item->width() > 0 && std::abs(own.x() - centre.x()) < 0.5 && std::abs(own.y() - centre.y()) < 0.5)
            return item;
    }
    return nullptr;
}

// Once the dots move, a screen reader cannot tell the targets: the same places with other dots
// as the targets read alike, name for name and in the same order.
TEST(DotSelectTrialView, OnceTheDotsMoveTheTreeDoesNotTellTheTargets)
{
    std::vector<std::string> moving[2];
    std::vector<std::string> stopped[2];
    const std::array<int, 8> layouts[2] = {{0, 1, 2, 3, 4, 5, 6, 7}, {5, 7, 6, 0, 1, 2, 3, 4}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        std::unique_ptr<DotView> v = dotsAt(layouts[k]);
        // Read at once: the screen's own timer, running while the window settles, would move the
        // dots by further ticks.
        v->run(1.9);
        moving[k] = dotsAsRead(*v);
        v->run(4.0);
        ASSERT_TRUE(v->model->confirming());
        v->settle();
        stopped[k] = dotsAsRead(*v);
        ASSERT_EQ(stopped[k].size(), 8u);
        // Named 点 1 … 点 8 in the order they are read.
        for (size_t i = 0; i < stopped[k].size(); ++i)
            EXPECT_EQ(stopped[k][i].rfind("点 " + std::to_string(i + 1) + " ", 0), 0u) << stopped[k][i];
        EXPECT_EQ(v->warnings(), std::vector<std::string>{});
    }
    EXPECT_EQ(moving[0], moving[1]);
    EXPECT_EQ(stopped[0], stopped[1]);
}

// A screen-reader user hears which dots are lit while the targets show; once the dots stop, the
// press action marks the dot it is read on, and marking the three targets makes a correct bout.
TEST(DotSelectTrialView, AScreenReaderHearsTheLitTargetsAndMarksTheDotsItIsOn)
{
    std::unique_ptr<DotView> v = dotsAt({6, 3, 1, 0, 7, 2, 4, 5});
    const std::vector<Dot>& dots = v->model->controller().dots();
    ASSERT_EQ(dots.size(), 8u);
    for (const Dot& dot : dots) {
        QQuickItem* element = elementOver(*v, dot);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(element)->text(QAccessible::Description),
                  dot.target ? "亮起" : "");
    }
    v->run(1.9);
    for (const std::string& dot : dotsAsRead(*v))
        EXPECT_NE(dot.find("''"), std::string::npos) << dot;

    v->run(4.0);
    ASSERT_TRUE(v->model->confirming());
    v->settle();
    for (const Dot& dot : dots) {
        if (!dot.target)
            continue;
        QQuickItem* element = elementOver(*v, dot);
        ASSERT_NE(element, nullptr);
        ASSERT_TRUE(accessibility::press(element));
    }
    v->settle();
    for (const Dot& dot : dots) {
        EXPECT_EQ(dot.selected, dot.target);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(elementOver(*v, dot))->state().checked, dot.target);
    }
    ASSERT_TRUE(accessibility::press(v->item(QStringLiteral("confirm"))));
    ASSERT_EQ(v->h.data().stamps.size(), 1u);
    EXPECT_EQ(v->h.data().stamps[0].correct, true);
    EXPECT_EQ(v->accessibilityProblems(), std::vector<std::string>{});
    EXPECT_EQ(v->warnings(), std::vector<std::string>{});
}

} // namespace dotselectview_test
