// The QML modules the views of this program load, linked in statically: imported once here.
#include <QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Pinewick_AppPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_TrialsPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_SessionPlugin)
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)
