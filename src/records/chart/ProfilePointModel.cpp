/*
 * Presents a profile sorted by time as an editable table for Qt's views. data() formats a cell
 * when asked, while setData() parses the typed text, rebuilds the profile in order and reports the
 * span of rows that differ. An edit never changes the number of rows, so dataChanged is enough
 * there; setProfile() may change it and resets the model. Only setData() emits profileEdited, so a
 * profile set by code is not taken for typing.
 */
#include "ProfilePointModel.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane {

namespace {

QString numberText(double value)
{
    // The shortest digits that read back to the same double, so a cell opened and closed unchanged
    // keeps its exact value.
    return QLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

// A typed value: the diver's own notation or a plain "."; never negative.
std::optional<double> typedNumber(const QString& text)
{
    bool ok = false;
    // The diver's locale goes first: under German settings "12,5" is read here and "1.234" means
    // 1234, while "12.5" is refused and left to the plain notation below.
    double value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

} // namespace

ProfilePointModel::ProfilePointModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ProfilePointModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ProfilePointModel::setProfile(const DiveProfile& profile)
{
    beginResetModel();
    m_profile = profile;
    endResetModel();
}

int ProfilePointModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_profile.size();
}

int ProfilePointModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ProfilePointModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_profile.size())
        return {};
    const ProfilePoint& point = m_profile.points()[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return numberText(index.column() == MinutesColumn ? point.minutes : point.depth);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant ProfilePointModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ProfilePointModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool ProfilePointModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    if (role != Qt::EditRole || !index.isValid() || row >= m_profile.size())
        return false;
    // Anything else than a number leaves the cell showing the value it had.
    const auto typed = typedNumber(value.toString());
    if (!typed)
        return false;
    QList<ProfilePoint> points = m_profile.points();
    (index.column() == MinutesColumn ? points[row].minutes : points[row].depth) = *typed;
    // A new time may move the point among the others, so sort afresh; the
    // rows between its old and its new place show other points now.
    const DiveProfile sorted(points);
    const QList<ProfilePoint>& before = m_profile.points();
    const QList<ProfilePoint>& after = sorted.points();
    // With times 0, 7, 26, 34 and 7 changed to 30, the new order is 0, 26, 30, 34: the outer rows
    // agree, so first ends at 1 and last at 2.
    int first = 0;
    while (first < m_profile.size() && before[first] == after[first])
        ++first;
    int last = m_profile.size() - 1;
    while (last > first && before[last] == after[last])
        --last;
    // Assigned after the comparison, which needs the old points, and before dataChanged, which
    // makes the views read the cells again.
    m_profile = sorted;
    if (first <= last)
        emit dataChanged(this->index(first, MinutesColumn), this->index(last, DepthColumn));
    emit profileEdited();
    return true;
}

} // namespace orvane
