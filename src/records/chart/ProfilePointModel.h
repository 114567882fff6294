#pragma once

#include "DiveProfile.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace orvane {

// The profile editor's table of points, read straight from the profile: a
// profile of a million points costs no more than the points themselves.
// Typed values are exact; a new time moves the point among the others.
class ProfilePointModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { MinutesColumn = 0, DepthColumn = 1 };

    explicit ProfilePointModel(QObject* parent = nullptr);

    void setHeaders(const QStringList& headers);
    void setProfile(const DiveProfile& profile);
    const DiveProfile& profile() const { return m_profile; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The diver typed a value that changed the profile.
    void profileEdited();

private:
    DiveProfile m_profile;
    QStringList m_headers;
};

} // namespace orvane
