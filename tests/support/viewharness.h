// One QML view the way every view test shows it: an engine that finds the app's modules, the
// view made with its initial properties in an offscreen window of a given size, every warning
// caught, items found by object name, taps, and what a screen reader finds.
//
//   ViewHarness view;
//   ASSERT_TRUE(view.load("Pinewick/App/NativeRootView.qml", {{"session", ...}}, QSize(390, 844)));
//   EXPECT_EQ(view.text("headerTitle"), "签到");
//   EXPECT_EQ(view.warnings(), std::vector<std::string>{});
//
// Whatever the view's properties point at must outlive the harness: declare it first.
#pragma once

#include "accessibilitytree.h"
#include "itemtree.h"
#include "warningtrap.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <string>
#include <vector>

class ViewHarness {
public:
    ViewHarness() { m_engine.addImportPath(QStringLiteral("qrc:/qt/qml")); }
    ViewHarness(const ViewHarness&) = delete;
    ViewHarness& operator=(const ViewHarness&) = delete;

    // A file of a module by its path under the modules' root ("Pinewick/App/NativeRootView.qml"),
    // made with the properties and laid out at the size; false when it cannot be made, with the
    // component's errors among the warnings.
    bool load(const QString& file, const QVariantMap& properties, QSize size)
    {
        return load(QUrl(QStringLiteral("qrc:/qt/qml/") + file), properties, size);
    }
    // A QML file anywhere.
    bool load(const QUrl& url, const QVariantMap& properties, QSize size)
    {
        QQmlComponent component(&m_engine, url);
        return show(component, properties, size);
    }
    // A scene written in the test, for one component on its own.
    bool loadSource(const QByteArray& source, QSize size)
    {
        QQmlComponent component(&m_engine);
        component.setData(source, QUrl(QStringLiteral("file:scene.qml")));
        return show(component, {}, size);
    }

    QQuickItem* root() const { return m_root.get(); }
    QQuickWindow& window() { return m_window; }
    QQmlEngine& engine() { return m_engine; }

    // Lets queued calls, deferred deletes and bindings run.
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // The first item with the object name, the view itself included; null when there is none.
    QQuickItem* item(const QString& objectName) const { return findItem(m_root.get(), objectName); }
    // That item's text property; empty when there is no such item.
    QString text(const QString& objectName) const
    {
        QQuickItem* found = item(objectName);
        return found ? found->property("text").toString() : QString();
    }

    // A mouse press and release on the middle of the item, as a finger's tap arrives.
    void tap(QQuickItem* target)
    {
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(&m_window, Qt::LeftButton, {}, at);
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, at);
    }

    // Every warning Qt or QML printed since the harness was made.
    std::vector<std::string> warnings() const { return WarningTrap::messages(); }
    // What a screen reader misses in the window (accessibility::problems).
    std::vector<std::string> accessibilityProblems() { return accessibility::problems(m_window); }

private:
    bool show(QQmlComponent& component, const QVariantMap& properties, QSize size)
    {
        // Qt 6.4 does not survive making an object from a component that failed to load.
        if (!component.isReady()) {
            WarningTrap::addErrors(component);
            return false;
        }
        m_root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
        if (!m_root) {
            WarningTrap::addErrors(component);
            return false;
        }
        m_window.resize(size);
        m_root->setParentItem(m_window.contentItem());
        m_root->setSize(QSizeF(size));
        m_window.show();
        settle();
        return true;
    }

    // Declared first, so that it catches the warnings of everything below to the very end.
    WarningTrap m_trap;
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};
