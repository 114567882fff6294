#pragma once

#include "DiveDetails.h"

#include <QTableWidget>

namespace orvane {

class LogbookUnits;

// The dive's cylinders, one row each, in the units shown: description,
// volume, working, start and end pressure, O2 and He percentages, whether
// it is breathed first, and the cylinder's gas use (not editable).
class CylinderTable : public QTableWidget
{
    Q_OBJECT

public:
    enum Column {
        Description,
        Volume,
        WorkingPressure,
        StartPressure,
        EndPressure,
        Oxygen,
        Helium,
        BreathedFirst,
        GasUse,
        ColumnCount
    };

    explicit CylinderTable(QWidget* parent = nullptr);

    void showCylinders(const QList<Cylinder>& cylinders, const LogbookUnits& units);
    // What the rows hold now; a cell as it was shown keeps the stored value.
    // A cell that is not a number throws and is named in the message.
    QList<Cylinder> cylinders(const LogbookUnits& units) const;
    void showGasUse(const QStringList& figures, const QStringList& workings);

    // Whether the diver is typing in a cell.
    bool isEditingCell() const { return state() == EditingState; }

    void addCylinder();
    void removeCurrentCylinder();

signals:
    // A cell was changed by the diver, or a row added or removed.
    void edited();

private:
    void updateHeaders(const LogbookUnits& units);

    QList<Cylinder> m_shown;
    bool m_showing = false;
};

} // namespace orvane
