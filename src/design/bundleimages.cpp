/*
 * Resolves image names through a replaceable lookup, with url as the single gate: the other
 * queries go through it and so share its rules for what counts as missing.
 */
#include "bundleimages.h"

#include <QImageReader>

BundleImages::BundleImages(Lookup lookup, QObject* parent) : QObject(parent), m_lookup(std::move(lookup)) {}

void BundleImages::setLookup(Lookup lookup)
{
    // No signal announces the new lookup, so QML bindings already evaluated keep their old
    // answers.
    m_lookup = std::move(lookup);
}

QUrl BundleImages::url(const QString& baseName) const
{
    // Calling an empty std::function would throw.
    if (!m_lookup || baseName.isEmpty())
        return {};
    const std::optional<QString> file = m_lookup(baseName);
    if (!file || file->isEmpty())
        return {};
    return QUrl::fromLocalFile(*file);
}

bool BundleImages::has(const QString& baseName) const
{
    return !url(baseName).isEmpty();
}

bool BundleImages::readable(const QString& baseName) const
{
    const QUrl file = url(baseName);
    if (file.isEmpty())
        return false;
    QImageReader reader(file.toLocalFile());
    return reader.canRead();
}

QSize BundleImages::size(const QString& baseName) const
{
    const QUrl file = url(baseName);
    if (file.isEmpty())
        return {};
    QImageReader reader(file.toLocalFile());
    return reader.canRead() ? reader.size() : QSize();
}
