// The calibration page's model: the device rows and the button that starts the first brief.
#pragma once

#include "checkin/calibrationtexts.h"
#include "root/pagemodel.h"
#include "root/rowlistmodel.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class CalibrationPage : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the page table for its phase.")
    // label, value.
    Q_PROPERTY(QAbstractItemModel* deviceRows READ deviceRows CONSTANT)

public:
    explicit CalibrationPage(AssessmentSession& session, QObject* parent = nullptr);

    QAbstractItemModel* deviceRows() { return &m_rows; }

    // The session starts the briefs: assessmentStarted, a run opened, phase brief.
    Q_INVOKABLE void finishCalibration();

private:
    RowListModel<CalibrationTexts::Row> m_rows;
};
