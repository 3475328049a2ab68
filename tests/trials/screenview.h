// One subject's screen loaded as the running page loads it, in an offscreen window on fake ports.
#pragma once

#include "itemtree.h"
#include "trialharness.h"
#include "warningtrap.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include <optional>
#include <string>

class ScreenView {
public:
    explicit ScreenView(const std::string& subjectId, std::optional<TrialKind> kind = std::nullopt,
                        QSize size = {800, 700})
        : h(subjectId, std::move(kind), 300.0)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Pinewick/Trials/GenericTrialView.qml")));
        // Sized from the start, as the running page sizes it: the screen's first layout is its real one.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("screenModel"), QVariant::fromValue<TrialScreenModel*>(h.screen.get())},
             {QStringLiteral("width"), size.width()}})));
        if (!root)
            WarningTrap::addErrors(component);
        window.resize(size);
        if (root) {
            root->setParentItem(window.contentItem());
            root->setWidth(size.width());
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
    QPoint centreOf(QQuickItem* target) const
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

    WarningTrap trap;
    TrialHarness h;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    bool exposed = false;
};
