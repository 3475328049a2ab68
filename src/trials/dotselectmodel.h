// The dot-select screen's view model: every dot's place, highlight and mark, the confirm button,
// and the play area's size going back to the controller.
#pragma once

#include "dotselectcontroller.h"
#include "trialscreenmodel.h"
#include "trialscreens.h"

#include <QStringList>
#include <QVariantList>

#include <vector>

class DotSelectModel final : public TrialScreenModelOf<DotSelectController> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the running page for the current subject.")
    Q_PROPERTY(double dotDiameter READ dotDiameter CONSTANT)
    Q_PROPERTY(QString confirmTitle READ confirmTitle CONSTANT)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY dotCountChanged)
    // The lists below hold the dots in the reading order of where they are now (top to bottom,
    // then left to right), not in the controller's order, whose first dots are the targets: so
    // nothing a screen reader finds, names or order in the tree, tells the targets once they move.
    // Each dot's accessible name, "点 1" …, by its place in that order.
    Q_PROPERTY(QStringList dotNames READ dotNames NOTIFY dotCountChanged)
    // Each dot's centre.
    Q_PROPERTY(QVariantList dotX READ dotX NOTIFY dotsMoved)
    Q_PROPERTY(QVariantList dotY READ dotY NOTIFY dotsMoved)
    // Each dot is drawn as a target (only while the targets are highlighted).
    Q_PROPERTY(QVariantList dotHighlighted READ dotHighlighted NOTIFY dotHighlightedChanged)
    // Each dot is marked.
    Q_PROPERTY(QVariantList dotSelected READ dotSelected NOTIFY dotSelectedChanged)
    // The selection phase: dots take taps and the confirm button is shown.
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)

public:
    static constexpr int kBouts = 4;
    static constexpr double kDotDiameter = 22;

    DotSelectModel(TrialPorts ports, GenericTrialView view, double tickInterval, DotSelectParams params,
                   QObject* parent = nullptr);
    // The table's factory: the kind's count, targets and seconds, kBouts bouts.
    static TrialScreenModel* make(const ScreenRow& row, GenericTrialView view, TrialPorts ports, QObject* parent);

    static double dotDiameter() { return kDotDiameter; }
    static QString confirmTitle();
    int dotCount() const { return static_cast<int>(m_dotX.size()); }
    QStringList dotNames() const;
    QVariantList dotX() const { return m_dotX; }
    QVariantList dotY() const { return m_dotY; }
    QVariantList dotHighlighted() const { return m_highlighted; }
    QVariantList dotSelected() const { return m_selected; }
    bool confirming() const { return m_confirming; }

    // The play area's size, as laid out and on every change.
    Q_INVOKABLE void setFieldSize(double width, double height);
    // A tap on the i-th dot of the lists.
    Q_INVOKABLE void toggle(int i);
    // The confirm button went down; eventMs is the input event's timestamp (negative: none).
    Q_INVOKABLE void confirm(double eventMs);

signals:
    void dotCountChanged();
    void dotsMoved();
    void dotHighlightedChanged();
    void dotSelectedChanged();
    void confirmingChanged();

protected:
    void refresh() override;

private:
    void sortDots();

    // The controller's index of each dot of the lists.
    std::vector<int> m_order;
    int m_orderBout = 0;
    QVariantList m_dotX;
    QVariantList m_dotY;
    QVariantList m_highlighted;
    QVariantList m_selected;
    bool m_confirming = false;
};
