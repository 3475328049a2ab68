// One trial screen of a catalogue subject loaded through the generic trial view in an offscreen
// window, on the fake ports of a TrialHarness; Qt and QML warnings are collected meanwhile.
#pragma once

#include "itemtree.h"
#include "trialharness.h"
#include "warningtrap.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <string>

Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

template <class Model>
class TrialScreenView {
public:
    // prepare runs on the harness before the view is loaded (scripted random draws, say), since
    // loading already starts the screen.
    explicit TrialScreenView(const std::string& subjectId, std::function<void(TrialHarness&)> prepare = {},
                             std::optional<TrialKind> kind = std::nullopt, double startUptime = 300.0)
        : h(subjectId, kind, startUptime), model(&h.model<Model>())
    {
        if (prepare)
            prepare(h);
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
    ~TrialScreenView() { root.reset(); }

    QQuickItem* item(const QString& name) const { return findItem(root.get(), name); }
    QString text(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }
    // A mouse press, and its release, on the middle of the item.
    void press(QQuickItem* target)
    {
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(&window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, at);
    }
    // Lets the scene graph catch up with what the model changed.
    void settle() { QTest::qWait(50); }

    WarningTrap trap;
    TrialHarness h;
    Model* model;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    bool exposed = false;
};
