// Switches the process's numeric locale for one test and restores it afterwards.
#pragma once

#include <clocale>
#include <string>

class NumericLocaleGuard {
public:
    // True when the locale exists on this machine.
    explicit NumericLocaleGuard(const char* name)
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = previous ? previous : "C";
        m_active = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocaleGuard() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};
