// The root view's state for QML: the chrome derived from the phase, the size class and reduced
// motion, and the settings flag.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class RootModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The session's phase by its case name.
    Q_PROPERTY(QString phase READ phase WRITE setPhase NOTIFY phaseChanged)
    Q_PROPERTY(bool regular READ regular WRITE setRegular NOTIFY regularChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)

    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerTitleChanged)
    Q_PROPERTY(QString backdropAsset READ backdropAsset NOTIFY backdropAssetChanged)
    // Every backdrop any phase shows, each once.
    Q_PROPERTY(QStringList backdropAssets READ backdropAssets CONSTANT)
    Q_PROPERTY(bool settingsShown READ settingsShown NOTIFY runningChanged)
    Q_PROPERTY(bool sidebarShown READ sidebarShown NOTIFY sidebarShownChanged)
    Q_PROPERTY(double barOpacity READ barOpacity NOTIFY runningChanged)
    Q_PROPERTY(double cardOpacity READ cardOpacity NOTIFY runningChanged)
    Q_PROPERTY(double cardPadding READ cardPadding NOTIFY runningChanged)
    Q_PROPERTY(double pagePadding READ pagePadding NOTIFY regularChanged)
    Q_PROPERTY(double barPadding READ barPadding NOTIFY regularChanged)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth CONSTANT)
    // Whether a change of backdrop now animates.
    Q_PROPERTY(bool backdropAnimates READ backdropAnimates NOTIFY backdropAnimatesChanged)

public:
    explicit RootModel(QObject* parent = nullptr);

    QString phase() const { return m_phase; }
    void setPhase(const QString& phase);
    bool regular() const { return m_regular; }
    void setRegular(bool regular);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);
    bool showSettings() const { return m_showSettings; }
    // Stays false while running: the sheet is not reachable then.
    void setShowSettings(bool show);

    bool running() const;
    QString headerTitle() const;
    QString backdropAsset() const;
    QStringList backdropAssets() const;
    bool settingsShown() const;
    bool sidebarShown() const;
    double barOpacity() const;
    double cardOpacity() const;
    double cardPadding() const;
    double pagePadding() const;
    double barPadding() const;
    double sidebarWidth() const;
    bool backdropAnimates() const;

signals:
    void phaseChanged();
    void regularChanged();
    void reduceMotionChanged();
    void showSettingsChanged();
    void runningChanged();
    void headerTitleChanged();
    void backdropAssetChanged();
    void sidebarShownChanged();
    void backdropAnimatesChanged();

private:
    // Emits the derived values that differ from before.
    template <class Change>
    void change(Change apply);

    QString m_phase = QStringLiteral("checkIn");
    bool m_regular = false;
    bool m_reduceMotion = false;
    bool m_showSettings = false;
};
