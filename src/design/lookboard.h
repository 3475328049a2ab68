// `Looks` in QML: the look tables and line work, as pure functions of their inputs and the scheme.
#pragma once

#include "looks.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The progress bar of the cinematic overlay as two paths.
struct ProgressPaths {
    Q_GADGET
    QML_VALUE_TYPE(progressPaths)
    Q_PROPERTY(QString track MEMBER track)
    Q_PROPERTY(QString fill MEMBER fill)
    Q_PROPERTY(bool hasFill MEMBER hasFill)

public:
    QString track;
    QString fill;
    bool hasFill = false;
};

// The segment rail as the path of all segments and the path of the lit ones.
struct RailPaths {
    Q_GADGET
    QML_VALUE_TYPE(railPaths)
    Q_PROPERTY(QString all MEMBER all)
    Q_PROPERTY(QString lit MEMBER lit)
    Q_PROPERTY(int segments MEMBER segments)
    Q_PROPERTY(int litCount MEMBER litCount)

public:
    QString all;
    QString lit;
    int segments = 0;
    int litCount = 0;
};

// The subject strip of the selection overlay.
struct StripLayout {
    Q_GADGET
    QML_VALUE_TYPE(stripLayout)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(int lit MEMBER lit)
    Q_PROPERTY(double rowWidth MEMBER rowWidth)
    Q_PROPERTY(double capsuleWidth MEMBER capsuleWidth)
    Q_PROPERTY(double spacing MEMBER spacing)
    Q_PROPERTY(double centreX MEMBER centreX)
    Q_PROPERTY(double centreY MEMBER centreY)

public:
    int count = 1;
    int lit = 0;
    double rowWidth = 0;
    double capsuleWidth = 0;
    double spacing = 3;
    double centreX = 0;
    double centreY = 0;
};

class LookBoard : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Looks)
    QML_SINGLETON

public:
    using QObject::QObject;

    // An unknown control state draws as normal. `pressed` is the finger being down.
    Q_INVOKABLE ds::ButtonLook button(const QString& controlState, bool primary, bool pressed,
                                      bool dark) const;
    // "primary", "secondary" or "danger" (anything else: primary).
    Q_INVOKABLE ds::NativeButtonLook nativeButton(const QString& kind, bool dark) const;
    Q_INVOKABLE double nativePressedOpacity() const { return ds::kNativePressedOpacity; }

    Q_INVOKABLE ds::StageLook stage(bool dark, bool measurementMode) const;
    Q_INVOKABLE ds::CinematicLook cinematic(bool dark) const;
    Q_INVOKABLE ds::HudLook hud(bool dark) const;

    Q_INVOKABLE QString scanlines(double width, double height, double spacing) const;
    Q_INVOKABLE QString brackets(double width, double height, double inset, double arm) const;
    Q_INVOKABLE ProgressPaths progress(double height, double progress) const;
    Q_INVOKABLE RailPaths segmentRail(int count, int completed, double height) const;
    Q_INVOKABLE StripLayout subjectStrip(int count, int completed, double width) const;
    Q_INVOKABLE QVariantList rampDots(double width, int count) const;
    Q_INVOKABLE double railBarHeight(int ordinal) const;
    // The four label/value lines of the selection overlay's panel.
    Q_INVOKABLE QVariantList selectionLines(int completed, int subjectCount,
                                            const QString& currentId) const;
};
