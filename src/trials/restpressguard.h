// Laid over the rest banner's button: a press that went down before the banner was on screen
// stops here, so its release clicks nothing; a later press passes on to the button beneath.
#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TrialScreenModel;

class RestPressGuard : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The screen whose rest the banner shows; it knows when the banner was first on screen.
    Q_PROPERTY(TrialScreenModel* model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit RestPressGuard(QQuickItem* parent = nullptr);

    TrialScreenModel* model() const { return m_model; }
    void setModel(TrialScreenModel* model);

signals:
    void modelChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    // Whether a press stamped eventMs is held here rather than passed on.
    bool holds(double eventMs) const;

    QPointer<TrialScreenModel> m_model;
};
