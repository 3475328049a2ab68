/*
 * Checks that an address is a web address before passing it to a replaceable opener, so the check
 * holds whichever opener is used.
 */
#include "settings/outsidelinks.h"

#include <QDesktopServices>

namespace OutsideLinks {

Opener systemOpener()
{
    return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) &&
           !url.host().isEmpty();
}

QUrl webAddress(const char* text)
{
    // Strict parsing turns malformed text into an invalid URL instead of repairing it, and
    // isWebAddress then refuses it.
    return QUrl(QString::fromUtf8(text), QUrl::StrictMode);
}

bool open(const QUrl& url, const Opener& opener)
{
    // Calling an empty std::function would throw, so a missing opener counts as not opened.
    if (!isWebAddress(url) || !opener)
        return false;
    return opener(url);
}

} // namespace OutsideLinks
