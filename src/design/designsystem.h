// The tokens, the live palette and the page-state texts as QML singletons that follow A11yPrefs.
#pragma once

#include "palette.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class A11yPrefs;
class BundleImages;

// The 17 colours of the current scheme; every one notifies when lightAppearance flips.
class LivePalette : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor bg READ bg NOTIFY changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY changed)
    Q_PROPERTY(QColor line READ line NOTIFY changed)
    Q_PROPERTY(QColor lineSoft READ lineSoft NOTIFY changed)
    Q_PROPERTY(QColor ink READ ink NOTIFY changed)
    Q_PROPERTY(QColor ink2 READ ink2 NOTIFY changed)
    Q_PROPERTY(QColor ink3 READ ink3 NOTIFY changed)
    Q_PROPERTY(QColor brand READ brand NOTIFY changed)
    Q_PROPERTY(QColor brandSoft READ brandSoft NOTIFY changed)
    Q_PROPERTY(QColor brandLine READ brandLine NOTIFY changed)
    Q_PROPERTY(QColor ok READ ok NOTIFY changed)
    Q_PROPERTY(QColor okSoft READ okSoft NOTIFY changed)
    Q_PROPERTY(QColor warn READ warn NOTIFY changed)
    Q_PROPERTY(QColor warnSoft READ warnSoft NOTIFY changed)
    Q_PROPERTY(QColor err READ err NOTIFY changed)
    Q_PROPERTY(QColor errSoft READ errSoft NOTIFY changed)
    Q_PROPERTY(QColor field READ field NOTIFY changed)

public:
    explicit LivePalette(QObject* parent = nullptr);

    void setScheme(ds::Scheme scheme);
    ds::Scheme scheme() const { return m_scheme; }
    const ds::Palette& colors() const { return m_colors; }

    bool dark() const { return m_scheme == ds::Scheme::dark; }
    QColor bg() const { return m_colors.bg; }
    QColor panel() const { return m_colors.panel; }
    QColor line() const { return m_colors.line; }
    QColor lineSoft() const { return m_colors.lineSoft; }
    QColor ink() const { return m_colors.ink; }
    QColor ink2() const { return m_colors.ink2; }
    QColor ink3() const { return m_colors.ink3; }
    QColor brand() const { return m_colors.brand; }
    QColor brandSoft() const { return m_colors.brandSoft; }
    QColor brandLine() const { return m_colors.brandLine; }
    QColor ok() const { return m_colors.ok; }
    QColor okSoft() const { return m_colors.okSoft; }
    QColor warn() const { return m_colors.warn; }
    QColor warnSoft() const { return m_colors.warnSoft; }
    QColor err() const { return m_colors.err; }
    QColor errSoft() const { return m_colors.errSoft; }
    QColor field() const { return m_colors.field; }

signals:
    void changed();

private:
    ds::Scheme m_scheme = ds::Scheme::dark;
    ds::Palette m_colors;
};

// `DS` in QML: spacing, radii, type scale, motion, the live palette and the page-state texts.
class DesignSystem : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(LivePalette* palette READ palette CONSTANT)
    Q_PROPERTY(bool dark READ dark NOTIFY schemeChanged)

    Q_PROPERTY(bool largeText READ largeText NOTIFY textChanged)
    // 1.28 while largeText is on, else 1: screens scale their own fixed sizes by it.
    Q_PROPERTY(double textFactor READ textFactor NOTIFY textChanged)

    // False while reduceMotion is on: views switch their transitions off then.
    Q_PROPERTY(bool animate READ animate NOTIFY motionChanged)
    // Duration of the one animation in milliseconds, 0 while motion is reduced.
    Q_PROPERTY(int quickMs READ quickMs NOTIFY motionChanged)
    Q_PROPERTY(int slowMs READ slowMs CONSTANT)
    // Cubic Bézier control points for Easing.BezierSpline.
    Q_PROPERTY(QVariantList easeOutCurve READ easeOutCurve CONSTANT)
    Q_PROPERTY(QVariantList easeInCurve READ easeInCurve CONSTANT)

    Q_PROPERTY(double s1 READ s1 CONSTANT)
    Q_PROPERTY(double s2 READ s2 CONSTANT)
    Q_PROPERTY(double s3 READ s3 CONSTANT)
    Q_PROPERTY(double s4 READ s4 CONSTANT)
    Q_PROPERTY(double s6 READ s6 CONSTANT)
    Q_PROPERTY(double s8 READ s8 CONSTANT)
    Q_PROPERTY(double s12 READ s12 CONSTANT)
    Q_PROPERTY(double radiusNone READ radiusNone CONSTANT)
    Q_PROPERTY(double radiusSmall READ radiusSmall CONSTANT)
    Q_PROPERTY(double radiusMedium READ radiusMedium CONSTANT)
    Q_PROPERTY(double radiusLarge READ radiusLarge CONSTANT)
    Q_PROPERTY(double minTapTarget READ minTapTarget CONSTANT)
    Q_PROPERTY(double hairline READ hairline CONSTANT)
    // Below this width a window is compact; see isRegular.
    Q_PROPERTY(double regularMinWidth READ regularMinWidth CONSTANT)

    // The system font and its design with fixed-width digits.
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFamily READ monoFamily CONSTANT)

    Q_PROPERTY(QStringList pageStates READ pageStates CONSTANT)
    Q_PROPERTY(QStringList controlStates READ controlStates CONSTANT)

public:
    explicit DesignSystem(A11yPrefs& prefs, QObject* parent = nullptr);

    // Makes the singletons `A11yPrefs`, `BundleImages` and `DS` of Pinewick.Design: every engine
    // shares prefs and images, which must outlive it, and gets its own DS over the prefs. Once per
    // process, before the first engine loads a design component.
    static void registerSingletons(A11yPrefs& prefs, BundleImages& images);

    LivePalette* palette() { return &m_palette; }
    bool dark() const { return m_palette.dark(); }
    bool largeText() const;
    double textFactor() const;
    bool animate() const;
    int quickMs() const;
    int slowMs() const;
    QVariantList easeOutCurve() const;
    QVariantList easeInCurve() const;

    double s1() const;
    double s2() const;
    double s3() const;
    double s4() const;
    double s6() const;
    double s8() const;
    double s12() const;
    double radiusNone() const;
    double radiusSmall() const;
    double radiusMedium() const;
    double radiusLarge() const;
    double minTapTarget() const;
    double hairline() const;
    double regularMinWidth() const;
    QString fontFamily() const;
    QString monoFamily() const;
    QStringList pageStates() const;
    QStringList controlStates() const;

    // The font of a type-scale case ("caption" … "title1"; an unknown name is body): its size,
    // times 1.28 with largeText, the weight given ("regular" … "bold") or the scale's own when
    // empty, the fixed-width design when mono, and the scale's tracking unless one is given
    // (tracking < 0 means the scale's). Callers pass DS.largeText so the binding follows it.
    Q_INVOKABLE QFont font(const QString& typeScale, const QString& weight, bool mono, bool largeText,
                           double tracking = -1) const;
    // The font shrunk, a pixel at a time and no further than minScale of its size, until the
    // text wraps into at most maxLines lines of the given width; past that it stays at the
    // smallest size and the caller cuts the text.
    Q_INVOKABLE QFont fitFont(const QFont& font, const QString& text, double width, int maxLines,
                              double minScale) const;
    Q_INVOKABLE double textSize(const QString& typeScale, bool largeText) const;
    Q_INVOKABLE double scaled(double points, bool largeText) const;
    // The regular horizontal size class for a window of this width; the one place it is decided.
    Q_INVOKABLE bool isRegular(double width) const;

    // The sRGB colour of 0xRRGGBB at an opacity, for the fixed colours a screen names by hex.
    Q_INVOKABLE QColor color(uint hex, double alpha = 1.0) const;
    // The same colour at another opacity (a palette colour at 0.5 …).
    Q_INVOKABLE QColor alpha(const QColor& color, double alpha) const;

    // Texts of a page state by its raw value; empty for an unknown one.
    Q_INVOKABLE QString pageStateMessage(const QString& state) const;
    Q_INVOKABLE QString pageStateAction(const QString& state) const;
    Q_INVOKABLE QString pageStateLabel(const QString& state) const;
    Q_INVOKABLE QString controlStateLabel(const QString& state) const;

signals:
    void schemeChanged();
    void textChanged();
    void motionChanged();

private:
    A11yPrefs& m_prefs;
    LivePalette m_palette;
};

// `StageInk` in QML: the nine fixed backdrop colours.
class StageInkColors : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StageInk)
    QML_SINGLETON
    Q_PROPERTY(QColor night READ night CONSTANT)
    Q_PROPERTY(QColor navy READ navy CONSTANT)
    Q_PROPERTY(QColor black READ black CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor cyan READ cyan CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor ice READ ice CONSTANT)
    Q_PROPERTY(QColor mist READ mist CONSTANT)
    Q_PROPERTY(QColor slate READ slate CONSTANT)

public:
    using QObject::QObject;
    QColor night() const { return ds::stageink::night(); }
    QColor navy() const { return ds::stageink::navy(); }
    QColor black() const { return ds::stageink::black(); }
    QColor shadow() const { return ds::stageink::shadow(); }
    QColor cyan() const { return ds::stageink::cyan(); }
    QColor amber() const { return ds::stageink::amber(); }
    QColor ice() const { return ds::stageink::ice(); }
    QColor mist() const { return ds::stageink::mist(); }
    QColor slate() const { return ds::stageink::slate(); }
};
