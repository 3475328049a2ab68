// What a screen reader finds in a window: its accessibility tree walked offscreen, every visible
// text it cannot read, every control or picture it cannot name, every element named with a value
// where it shows none, and a press as a screen reader makes it.
#pragma once

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHash>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace accessibility {

struct Node {
    QObject* object = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool visible = false;
};

// Every element of the window's tree in reading order, the window itself left out. Controls
// give their roles only once accessibility is active, so the walk switches it on.
inline std::vector<Node> nodes(QQuickWindow& window)
{
    QAccessible::setActive(true);
    std::vector<Node> out;
    std::vector<QAccessibleInterface*> stack;
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window))
        for (int i = root->childCount() - 1; i >= 0; --i)
            stack.push_back(root->child(i));
    while (!stack.empty()) {
        QAccessibleInterface* node = stack.back();
        stack.pop_back();
        if (!node || !node->isValid())
            continue;
        out.push_back(Node{node->object(), node->role(), node->text(QAccessible::Name), !node->state().invisible});
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.push_back(node->child(i));
    }
    return out;
}

inline bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Link:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::PageTab:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

// The item as a problem line names it: its type, its object name and those of the items around it.
inline std::string describe(const QQuickItem* item)
{
    QString path;
    for (const QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty())
            path = at->objectName() + (path.isEmpty() ? QString() : QStringLiteral("/") + path);
    }
    return std::string(item->metaObject()->className()) + " in " + path.toStdString();
}

// Drawn for the user: visible all the way up, and not faded out.
inline bool shown(const QQuickItem* item)
{
    for (const QQuickItem* at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() <= 0)
            return false;
    return true;
}

inline bool isText(const QQuickItem* item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit") || item->inherits("QQuickTextInput");
}

// A sign set between items (an arrow, a math sign) and nothing else: no word, digit, price or
// punctuation a reader would miss.
inline bool isSign(const QString& text)
{
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Symbol_Math:
        case QChar::Symbol_Modifier:
        case QChar::Symbol_Other:
        case QChar::Separator_Space:
            continue;
        default:
            return false;
        }
    }
    return !text.isEmpty();
}

// Something a tap acts on: a mouse area or a tap handler that is switched on.
inline bool takesTaps(const QQuickItem* item)
{
    if (item->inherits("QQuickMouseArea"))
        return item->isEnabled();
    for (const QObject* child : item->children())
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    return false;
}

// Whether the text stands for something not measured: "未测", or the dash of an absent value.
inline bool isPlaceholder(const QString& text)
{
    return text.contains(QStringLiteral("未测")) || text.contains(QStringLiteral("—"));
}

// One line per named element of the window that holds a shown "未测" or "—" but whose name says
// something else where it shows it: a reader who hears the name ("… 0%") hears a value the screen
// does not show. Each such text must stand in the name of every named element it lies in.
inline std::vector<std::string> placeholdersNamedOtherwise(QQuickWindow& window)
{
    std::vector<std::string> out;
    for (const Node& node : nodes(window)) {
        const auto* element = qobject_cast<const QQuickItem*>(node.object);
        if (!node.visible || !element || !shown(element) || node.name.trimmed().isEmpty())
            continue;
        const QList<QQuickItem*> children = element->childItems();
        std::vector<const QQuickItem*> pending(children.begin(), children.end());
        while (!pending.empty()) {
            const QQuickItem* item = pending.back();
            pending.pop_back();
            if (!shown(item))
                continue;
            for (const QQuickItem* child : item->childItems())
                pending.push_back(child);
            const QString text = isText(item) ? item->property("text").toString().trimmed() : QString();
            if (!isPlaceholder(text) || node.name.contains(text))
                continue;
            // Appended piece by piece: g++ 12 warns (-Wrestrict, wrongly) on "'" + a temporary text.
            std::string line = "'";
            line += node.name.toStdString();
            line += "' over '";
            line += text.toStdString();
            line += "': ";
            line += describe(item);
            out.push_back(std::move(line));
        }
    }
    return out;
}

// One line per thing a screen reader misses in the window: a visible text that is neither in the
// tree under a name holding its text nor part of the name of the element it belongs to (a
// button's label, a group read as one), unless it is a sign left out as decoration; a control or
// a picture in the tree without a name; something that takes taps with no named control on or
// above it; and an element named with a value where it shows "未测" or "—".
inline std::vector<std::string> problems(QQuickWindow& window)
{
    const std::vector<Node> tree = nodes(window);
    QHash<const QObject*, const Node*> byObject;
    for (const Node& node : tree)
        byObject.insert(node.object, &node);

    std::vector<std::string> out;
    for (const Node& node : tree) {
        const auto* item = qobject_cast<const QQuickItem*>(node.object);
        if (!node.visible || !item || !shown(item) || !node.name.trimmed().isEmpty())
            continue;
        if (isControl(node.role))
            out.push_back("control without a name: " + describe(item));
        else if (node.role == QAccessible::Graphic)
            out.push_back("picture without a name: " + describe(item));
        else if (isText(item) && !item->property("text").toString().trimmed().isEmpty())
            out.push_back("text without a name: " + describe(item));
    }

    // The nearest element of the tree at or above the item.
    const auto element = [&](const QQuickItem* item) -> const Node* {
        for (const QQuickItem* at = item; at; at = at->parentItem())
            if (const Node* node = byObject.value(at))
                return node;
        return nullptr;
    };
    std::vector<const QQuickItem*> pending{window.contentItem()};
    while (!pending.empty()) {
        const QQuickItem* item = pending.back();
        pending.pop_back();
        if (!shown(item))
            continue;
        for (const QQuickItem* child : item->childItems())
            pending.push_back(child);
        if (isText(item)) {
            const QString text = item->property("text").toString().trimmed();
            if (text.isEmpty())
                continue;
            // Its own element may say more than the text ("用时 " before a clock).
            const Node* own = byObject.value(item);
            if (own && own->name.contains(text))
                continue;
            // A sign left out of the tree is decoration between the items that are read.
            if (!own && isSign(text))
                continue;
            const Node* holder = element(own ? item->parentItem() : item);
            // A control may leave the arrow of its label unread ("查阅 21 科达标线总表 →").
            const QString spoken = holder && isControl(holder->role) && text.endsWith(QStringLiteral(" →"))
                ? text.chopped(2)
                : text;
            if (!holder || !holder->name.contains(spoken))
                out.push_back("text '" + text.toStdString() + "' not read: " + describe(item));
        } else if (takesTaps(item)) {
            const QQuickItem* target = item->inherits("QQuickMouseArea") ? item->parentItem() : item;
            const Node* holder = element(target);
            // A control, or a named surface that is dragged on (a pursuit field) rather than pressed.
            const bool named = holder && !holder->name.trimmed().isEmpty();
            if (!named || !(isControl(holder->role) || holder->role == QAccessible::Canvas))
                out.push_back("tap target without a named control: " + describe(item));
        }
    }
    for (const std::string& line : placeholdersNamedOtherwise(window))
        out.push_back("named otherwise: " + line);
    return out;
}

// The item's accessible press action, as a screen reader triggers it; false when it offers none.
inline bool press(QQuickItem* item)
{
    QAccessible::setActive(true);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    actions->doAction(QAccessibleActionInterface::pressAction());
    return true;
}

} // namespace accessibility
