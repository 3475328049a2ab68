// How the grade views colour and label bands: tone colours, the rank chip and the rail's look.
#pragma once

#include "gradeline.h"
#include "palette.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string_view>

namespace ds {

// The colour a grade view gives a band: ink3, ink2, brand, ok, warn from fail to genius.
QColor bandTone(GradeBand, const Palette&);

// The band's own colour of the grade model.
QColor bandColor(GradeBand);

// "数值越高越优" or "数值越低越优".
std::string_view directionText(ScoreDirection);

// What the rank chip of one subject and raw value shows.
struct RankChip {
    Q_GADGET
    QML_VALUE_TYPE(rankChip)
    Q_PROPERTY(bool banded MEMBER banded)
    Q_PROPERTY(int band MEMBER bandRaw)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QColor labelColor MEMBER labelColor)

public:
    // False when there is no line or no band: the chip then shows only "未测" in ink3.
    bool banded = false;
    int bandRaw = -1;
    QString label;
    // Base name of the badge image; empty without a band.
    QString badge;
    QColor labelColor;

    friend bool operator==(const RankChip&, const RankChip&) = default;
};

// The chip's label is the band colour, except that the near-white of fail becomes ink in the
// light scheme, where it would not show.
RankChip rankChip(std::string_view subjectId, std::optional<double> raw, Scheme);

// Opacities of the grade rail: its card, the letters' glow, and the ramp's five stops.
double railBackgroundOpacity(Scheme);
double railShadowOpacity(Scheme);
inline constexpr double kRampOpacities[5] = {0.22, 0.38, 0.55, 0.75, 1.0};

} // namespace ds
