// Hands an outside web address to the system's browser.
#pragma once

#include <QUrl>

#include <functional>

namespace OutsideLinks {

// How the system is asked to open an address: QDesktopServices::openUrl in the app. It may find
// no browser and answer false; nothing else happens then.
using Opener = std::function<bool(const QUrl&)>;
Opener systemOpener();

// An absolute http or https address with a host; anything else is not offered as a link.
bool isWebAddress(const QUrl& url);
QUrl webAddress(const char* text);

// Opens a web address through the opener; false when it is no web address or nothing opened it.
bool open(const QUrl& url, const Opener& opener);

} // namespace OutsideLinks
