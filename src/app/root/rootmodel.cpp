/*
 * Holds the phase, the size class, reduced motion and the settings flag, and derives everything
 * else from them through RootChrome on each read. The setters of the first three hand their
 * assignment to change(), which signals the derived values that moved, and then emit their own
 * signal. Setting a value already held emits nothing.
 */
#include "root/rootmodel.h"

#include "root/rootchrome.h"

RootModel::RootModel(QObject* parent) : QObject(parent) {}

template <class Change>
void RootModel::change(Change apply)
{
    // Taken before apply(), because the getters compute from the members and would give the new
    // values afterwards. Going from "brief" to "running" in the regular size class without reduced
    // motion, all five values differ and all five signals fire.
    const bool wasRunning = running();
    const QString title = headerTitle();
    const QString backdrop = backdropAsset();
    const bool sidebar = sidebarShown();
    const bool animates = backdropAnimates();
    apply();
    if (running() != wasRunning)
        emit runningChanged();
    if (headerTitle() != title)
        emit headerTitleChanged();
    if (backdropAsset() != backdrop)
        emit backdropAssetChanged();
    if (sidebarShown() != sidebar)
        emit sidebarShownChanged();
    if (backdropAnimates() != animates)
        emit backdropAnimatesChanged();
    // Entering the running phase closes an open settings sheet, and does so before phaseChanged
    // goes out.
    if (running())
        setShowSettings(false);
}

void RootModel::setPhase(const QString& phase)
{
    if (m_phase == phase)
        return;
    change([&] { m_phase = phase; });
    emit phaseChanged();
}

void RootModel::setRegular(bool regular)
{
    if (m_regular == regular)
        return;
    change([&] { m_regular = regular; });
    // The page and bar paddings notify through this signal too, which is why change() does not
    // compare them.
    emit regularChanged();
}

void RootModel::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    change([&] { m_reduceMotion = reduce; });
    emit reduceMotionChanged();
}

void RootModel::setShowSettings(bool show)
{
    // Masked before the comparison, so a request to open while running counts as false and emits
    // nothing if the sheet is already closed.
    show = show && settingsShown();
    if (m_showSettings == show)
        return;
    m_showSettings = show;
    emit showSettingsChanged();
}

bool RootModel::running() const
{
    return m_phase == QLatin1String("running");
}

QString RootModel::headerTitle() const
{
    return QString::fromUtf8(RootChrome::headerTitle(m_phase.toStdString()));
}

QString RootModel::backdropAsset() const
{
    return QString::fromUtf8(RootChrome::backdropAsset(m_phase.toStdString()));
}

QStringList RootModel::backdropAssets() const
{
    QStringList assets;
    for (std::string_view asset : RootChrome::backdropAssets())
        assets.append(QString::fromUtf8(asset));
    return assets;
}

bool RootModel::settingsShown() const { return RootChrome::settingsShown(running()); }
bool RootModel::sidebarShown() const { return RootChrome::sidebarShown(m_regular, running()); }
double RootModel::barOpacity() const { return RootChrome::barOpacity(running()); }
double RootModel::cardOpacity() const { return RootChrome::cardOpacity(running()); }
double RootModel::cardPadding() const { return RootChrome::cardPadding(running()); }
double RootModel::pagePadding() const { return RootChrome::pagePadding(m_regular); }
double RootModel::barPadding() const { return RootChrome::barPadding(m_regular); }
double RootModel::sidebarWidth() const { return RootChrome::kSidebarWidth; }
bool RootModel::backdropAnimates() const { return RootChrome::backdropAnimates(running(), m_reduceMotion); }
