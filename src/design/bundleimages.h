// Where the views find bundle images: a lookup the app entry gives, used by every view.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// `BundleImages` in QML: the app entry's one instance (DesignSystem::registerSingletons). Without
// a lookup every image counts as missing, and the views draw their fallbacks.
class BundleImages : public QObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    // Gives the file of the PNG with this base name, or nothing.
    using Lookup = std::function<std::optional<QString>(const QString& baseName)>;

    explicit BundleImages(Lookup lookup = {}, QObject* parent = nullptr);

    void setLookup(Lookup lookup);

    // The file URL of the PNG, or an empty URL when the bundle has none.
    Q_INVOKABLE QUrl url(const QString& baseName) const;
    Q_INVOKABLE bool has(const QString& baseName) const;
    // Whether the file is there and looks like an image a decoder can read; an unreadable one
    // is never handed to the image element, which would log the failure.
    Q_INVOKABLE bool readable(const QString& baseName) const;
    // The picture's own size in pixels, read from its header; an empty size when it is not readable.
    Q_INVOKABLE QSize size(const QString& baseName) const;

private:
    Lookup m_lookup;
};
