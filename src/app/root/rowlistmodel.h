// A read-only list of value rows for QML views, one role per field of the row.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

// Adapts a vector of rows to a Qt list model. Each Role pairs a QML name with a function that
// reads one value from a row, and its position in the constructor's list fixes its role number.
// data() turns a role number back into that position and calls the function on the requested row.
// setRows() replaces the contents as a whole and needs Row to have an equality operator.
template <class Row>
class RowListModel final : public QAbstractListModel {
public:
    using Field = std::function<QVariant(const Row&)>;
    struct Role {
        QByteArray name;
        Field field;
    };

    explicit RowListModel(std::vector<Role> roles, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_roles(std::move(roles))
    {
    }

    // Resets the views only when the rows differ from before.
    void setRows(std::vector<Row> rows)
    {
        if (rows == m_rows)
            return;
        // The rows may change only between these two calls, since attached views hold indexes into
        // the old ones.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const std::vector<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        // kFirstRole + 2 gives 2, the third role; Qt's built-in roles such as DisplayRole come out
        // negative and get an empty value.
        const int field = role - kFirstRole;
        if (field < 0 || field >= static_cast<int>(m_roles.size()))
            return {};
        return m_roles[static_cast<size_t>(field)].field(m_rows[static_cast<size_t>(index.row())]);
    }

    QHash<int, QByteArray> roleNames() const override
    {
        QHash<int, QByteArray> names;
        for (size_t i = 0; i < m_roles.size(); ++i)
            names.insert(kFirstRole + static_cast<int>(i), m_roles[i].name);
        return names;
    }

    static constexpr int kFirstRole = Qt::UserRole + 1;

private:
    std::vector<Role> m_roles;
    std::vector<Row> m_rows;
};
