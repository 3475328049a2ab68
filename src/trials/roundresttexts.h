// `RoundRestTexts` in QML: the rest between two rounds as the rest banner words it.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class RoundRestTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // RoundRest::seconds.
    Q_PROPERTY(double seconds READ seconds CONSTANT)
    // "3 秒后自动进入下一轮", with the rest's own length.
    Q_PROPERTY(QString notice READ notice CONSTANT)

public:
    using QObject::QObject;

    static double seconds();
    static QString notice();
};
