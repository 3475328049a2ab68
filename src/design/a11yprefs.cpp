/*
 * Each setter stores its flag before emitting that flag's own signal, and does neither when the
 * value is unchanged, so a binding that writes back what it was just told cannot loop.
 */
#include "a11yprefs.h"

A11yPrefs::A11yPrefs(QObject* parent) : QObject(parent) {}

void A11yPrefs::setLargeText(bool on)
{
    if (m_largeText == on)
        return;
    m_largeText = on;
    emit largeTextChanged();
}

void A11yPrefs::setReduceMotion(bool on)
{
    if (m_reduceMotion == on)
        return;
    m_reduceMotion = on;
    emit reduceMotionChanged();
}

void A11yPrefs::setHighContrast(bool on)
{
    if (m_highContrast == on)
        return;
    m_highContrast = on;
    emit highContrastChanged();
}

void A11yPrefs::setLightAppearance(bool on)
{
    if (m_lightAppearance == on)
        return;
    m_lightAppearance = on;
    emit lightAppearanceChanged();
}
