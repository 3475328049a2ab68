// Finds items of a loaded view by object name: pages, delegates and loaded screens hang in the
// item tree, not always in the object tree.
#pragma once

#include <QQuickItem>
#include <QString>

inline QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}
