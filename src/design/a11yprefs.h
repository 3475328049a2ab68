// The display preferences of the running process: larger type, reduced motion, light appearance.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// `A11yPrefs` in QML: the app entry's one instance (DesignSystem::registerSingletons). All flags
// are off when created; nothing is stored, so every launch starts with them off apart from what
// the launch preset switches on.
class A11yPrefs : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool largeText READ largeText WRITE setLargeText NOTIFY largeTextChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Declared with the others; nothing reads it.
    Q_PROPERTY(bool highContrast READ highContrast WRITE setHighContrast NOTIFY highContrastChanged)
    Q_PROPERTY(bool lightAppearance READ lightAppearance WRITE setLightAppearance NOTIFY
                   lightAppearanceChanged)

public:
    explicit A11yPrefs(QObject* parent = nullptr);

    bool largeText() const { return m_largeText; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool highContrast() const { return m_highContrast; }
    bool lightAppearance() const { return m_lightAppearance; }

    void setLargeText(bool on);
    void setReduceMotion(bool on);
    void setHighContrast(bool on);
    void setLightAppearance(bool on);

signals:
    void largeTextChanged();
    void reduceMotionChanged();
    void highContrastChanged();
    void lightAppearanceChanged();

private:
    bool m_largeText = false;
    bool m_reduceMotion = false;
    bool m_highContrast = false;
    bool m_lightAppearance = false;
};
