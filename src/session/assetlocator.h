// Finds a resource file in the bundle folder by base name and extension, and loads bundle images.
#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

#include <optional>

// The bundle is a folder: the app's "resources" folder beside its executable, or any folder a test
// names. A lookup tries the folder itself, then its sound and image subfolders, then every file below.
class AssetLocator {
public:
    explicit AssetLocator(QString root);

    // The "resources" folder beside the running executable; empty without an application object.
    static QString defaultRoot();

    const QString& root() const { return m_root; }

    // The absolute path of name + "." + ext in the bundle, or nothing.
    std::optional<QString> url(const QString& name, const QString& ext);
    // The PNG of that name, or the placeholder picture when it is missing or cannot be decoded.
    QImage image(const QString& name);
    // The stand-in for a missing or unreadable image: a framed landscape, the usual "photo" symbol.
    static const QImage& placeholderImage();

private:
    std::optional<QString> search(const QString& fileName) const;

    QString m_root;
    // Only hits are kept, so a file that appears later is still found; a hit whose file has gone
    // is looked up again. Image providers may call from their own threads.
    QMutex m_mutex;
    QHash<QString, QString> m_hits;
};
