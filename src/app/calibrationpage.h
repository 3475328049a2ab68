// The calibration page's model: the device profile the session measures on.
#pragma once

#include "pagemodel.h"

// The properties are CONSTANT and have no notify signal, so a binding is not told if the profile
// changes while the page is up.
class CalibrationPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    Q_PROPERTY(int screenHz READ screenHz CONSTANT)
    Q_PROPERTY(double pixelRatio READ pixelRatio CONSTANT)
    Q_PROPERTY(QString inputKind READ inputKind CONSTANT)
    Q_PROPERTY(QString osVersion READ osVersion CONSTANT)

public:
    explicit CalibrationPage(AssessmentSession& session, QObject* parent = nullptr);

    // This getter and the three after it read the session's profile at each call, and the page
    // keeps no copy that could go stale.
    int screenHz() const { return m_session.device().screenHz; }
    double pixelRatio() const { return m_session.device().pixelRatio; }
    QString inputKind() const { return QString::fromStdString(m_session.device().inputKind); }
    QString osVersion() const { return QString::fromStdString(m_session.device().osVersion); }
};
