// `Grades` in QML: the bands, the grade lines with their threshold labels, and the chip lookup.
#pragma once

#include "grades.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class GradeBoard : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Grades)
    QML_SINGLETON
    // The five bands from fail to genius: { band, label, letter, badge, color }.
    Q_PROPERTY(QVariantList bands READ bands CONSTANT)
    // The eighteen lines in catalogue order: { id, name, unit, direction, directionText,
    // cutLabels (five, fail to genius) }.
    Q_PROPERTY(QVariantList lines READ lines CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)

public:
    using QObject::QObject;

    QVariantList bands() const;
    QVariantList lines() const;
    QString note() const;

    // The line of the subject, or null when it has none.
    Q_INVOKABLE QVariant line(const QString& subjectId) const;
    // The band's tone colour at the given opacity.
    Q_INVOKABLE QColor tone(int band, bool dark, double alpha = 1.0) const;
    // The chip for a raw value: a number, or null / undefined / NaN for none.
    Q_INVOKABLE ds::RankChip chip(const QString& subjectId, const QVariant& raw, bool dark) const;
    Q_INVOKABLE double railBackgroundOpacity(bool dark) const;
    Q_INVOKABLE double railShadowOpacity(bool dark) const;
    // The ramp's five colours: each tone at its stop's opacity.
    Q_INVOKABLE QVariantList rampColors(bool dark) const;
};
