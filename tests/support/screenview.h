// One catalogue subject's screen loaded through the generic trial view into an offscreen window,
// on fake ports (TrialHarness), shown the way every view test shows a view (ViewHarness).
#pragma once

#include "trialharness.h"
#include "viewharness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <optional>
#include <string>

template <class Model>
struct ScreenView {
    ViewHarness view;
    TrialHarness h;
    Model* model;
    QQuickItem* root = nullptr;
    QQuickWindow& window = view.window();
    bool exposed = false;

    // prepare runs on the harness before the view is loaded (scripted draws, say): loading
    // already starts the screen.
    explicit ScreenView(const std::string& subjectId, std::optional<TrialKind> kind = std::nullopt,
                        std::function<void(TrialHarness&)> prepare = {}, QSize size = QSize(800, 700))
        : h(subjectId, kind, 300.0), model(&h.model<Model>())
    {
        if (prepare)
            prepare(h);
        // Sized from the start, as the running page sizes it: the screen's first layout is its real one.
        if (view.load(QStringLiteral("Pinewick/Trials/GenericTrialView.qml"),
                      {{QStringLiteral("screenModel"), QVariant::fromValue<TrialScreenModel*>(model)},
                       {QStringLiteral("width"), size.width()}},
                      size))
            root = view.root();
        exposed = QTest::qWaitForWindowExposed(&window);
        // The display's frame that first shows the screen, unless the test gave it a window that
        // has presented nothing yet.
        if (h.frames.windowPresented())
            h.driver.present();
    }

    QQuickItem* item(const QString& name) const { return view.item(name); }
    QString text(const QString& name) const { return view.text(name); }
    static QPoint centreOf(QQuickItem* target)
    {
        return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    }
    // A mouse press, and its release, on the middle of the item.
    void press(QQuickItem* target) { view.tap(target); }
    // The screen's own timer does not run here: the test ticks it, as the clock moves.
    void run(double seconds) { h.run(seconds); }
    // Lets the window lay out and draw what the model changed.
    void settle() { QTest::qWait(50); }
    std::vector<std::string> warnings() const { return view.warnings(); }
    std::vector<std::string> accessibilityProblems() { return view.accessibilityProblems(); }
};
