/*
 * Finds asset files below a root folder and loads images from them. url() answers from a cache of
 * earlier hits and otherwise lets search() look from the likeliest places to the whole tree.
 * image() builds on url() and returns a drawn placeholder when no picture can be had, so its
 * callers need no failure branch.
 */
#include "assetlocator.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {

// Searched in this order after the bundle folder itself.
const char* const kSubfolders[] = {"Sounds", "Images", "Resources/Sounds", "Resources/Images"};

bool isFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

} // namespace

QString AssetLocator::defaultRoot()
{
    // applicationDirPath() needs an application object. The empty root returned without one makes
    // search() find nothing.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
}

AssetLocator::AssetLocator(QString root) : m_root(std::move(root)) {}

std::optional<QString> AssetLocator::url(const QString& name, const QString& ext)
{
    const QString fileName = name + QLatin1Char('.') + ext;
    QMutexLocker lock(&m_mutex);
    if (auto hit = m_hits.constFind(fileName); hit != m_hits.constEnd()) {
        // A remembered file may have been deleted or moved since, so it is checked again and
        // searched for anew if gone. Misses are not remembered, so a file added later is found.
        if (isFile(*hit))
            return *hit;
        m_hits.erase(hit);
    }
    std::optional<QString> found = search(fileName);
    if (found)
        m_hits.insert(fileName, *found);
    return found;
}

std::optional<QString> AssetLocator::search(const QString& fileName) const
{
    if (m_root.isEmpty() || !QFileInfo(m_root).isDir())
        return std::nullopt;
    const QDir root(m_root);
    if (const QString top = root.filePath(fileName); isFile(top))
        return QFileInfo(top).absoluteFilePath();
    for (const char* sub : kSubfolders) {
        const QString path = root.filePath(QLatin1String(sub) + QLatin1Char('/') + fileName);
        if (isFile(path))
            return QFileInfo(path).absoluteFilePath();
    }
    // Last resort, as it walks the whole tree; among equal names in different folders the first
    // one the iterator meets wins.
    QDirIterator it(m_root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == fileName)
            return it.fileInfo().absoluteFilePath();
    }
    return std::nullopt;
}

QImage AssetLocator::image(const QString& name)
{
    const std::optional<QString> path = url(name, QStringLiteral("png"));
    if (!path)
        return placeholderImage();
    QImage image(*path);
    // The file exists but could not be decoded.
    if (image.isNull())
        return placeholderImage();
    return image;
}

const QImage& AssetLocator::placeholderImage()
{
    static const QImage placeholder = [] {
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(142, 142, 147);
        p.setPen(QPen(ink, 4));
        p.setBrush(Qt::NoBrush);
        // The 4-wide pen reaches 2 beyond the rectangle, so the frame covers 4 to 60 across and 10
        // to 54 down, inside the 64 by 64 image.
        p.drawRoundedRect(QRectF(6, 12, 52, 40), 6, 6);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(42, 24), 5, 5);
        QPainterPath hills;
        hills.moveTo(10, 48);
        hills.lineTo(24, 30);
        hills.lineTo(34, 42);
        hills.lineTo(40, 36);
        hills.lineTo(54, 48);
        hills.closeSubpath();
        p.drawPath(hills);
        return img;
    }();
    return placeholder;
}
