// Collects every warning Qt or QML prints while it lives, so that a screen test fails on any.
#pragma once

#include <QQmlComponent>
#include <QQmlError>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

class WarningTrap {
public:
    WarningTrap()
    {
        messages().clear();
        m_previous = qInstallMessageHandler(&WarningTrap::handle);
    }
    ~WarningTrap() { qInstallMessageHandler(m_previous); }
    WarningTrap(const WarningTrap&) = delete;
    WarningTrap& operator=(const WarningTrap&) = delete;

    static std::vector<std::string>& messages()
    {
        static std::vector<std::string> list;
        return list;
    }
    // A component that failed to load counts its errors as warnings.
    static void addErrors(const QQmlComponent& component)
    {
        for (const QQmlError& e : component.errors())
            messages().push_back(e.toString().toStdString());
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            messages().push_back(message.toStdString());
    }
    QtMessageHandler m_previous = nullptr;
};
