// One catalogue subject's screen loaded through the generic trial view into an offscreen window,
// on fake ports, with presses delivered as the window would get them. The test program imports
// the QML plugins once, in gridview_test.cpp.
#pragma once

#include "itemtree.h"
#include "trialharness.h"
#include "warningtrap.h"

#include <QPointingDevice>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

template <class Model>
struct ScreenView {
    WarningTrap trap;
    TrialHarness h;
    Model* model;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    bool exposed = false;

    explicit ScreenView(const std::string& subjectId, std::optional<TrialKind> kind = std::nullopt)
        : h(subjectId, kind, 300.0), model(&h.model<Model>())
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Trials/GenericTrialView.qml")));
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("screenModel"), QVariant::fromValue<TrialScreenModel*>(model)}})));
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
    ~ScreenView() { root.reset(); }

    QQuickItem* item(const QString& name) const { return findItem(root.get(), name); }
    QString text(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    static QPoint centreOf(QQuickItem* target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    // A mouse press, and its release, on the middle of the item.
    void press(QQuickItem* target)
    {
        const QPoint at = centreOf(target);
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
    }
    // The screen's own timer does not run here: the test ticks it, as the clock moves.
    void run(double seconds) { h.run(seconds); }
};
