/*
 * Shows cylinders as table rows and reads the rows back as Cylinder values. One list of number
 * columns drives the headers, the cells and the reading, so the three agree on quantity and unit.
 * m_shown holds the cylinders behind the rows, index for index, and supplies the stored value for
 * a cell left as it was. m_showing is raised while code fills cells, which keeps edited() for
 * changes by the diver. showCylinders blanks the gas use column, so showGasUse has to follow it.
 */
#include "CylinderTable.h"

#include "DetailsText.h"
#include "LogbookUnits.h"

#include <QHeaderView>

namespace orvane {

namespace {

using DetailsText::Quantity;

struct NumberColumn
{
    CylinderTable::Column column;
    std::optional<double> Cylinder::*value;
    Quantity quantity;
    const char* name;
};

// Keep these in the order of the Column enum, from Volume to Helium: updateHeaders appends the
// captions in list order, while the cells are placed by their column value.
const NumberColumn numberColumns[] = {
    {CylinderTable::Volume, &Cylinder::volume, Quantity::Volume, "Volume"},
    {CylinderTable::WorkingPressure, &Cylinder::workingPressure, Quantity::Pressure,
     "Working pressure"},
    {CylinderTable::StartPressure, &Cylinder::startPressure, Quantity::Pressure, "Start"},
    {CylinderTable::EndPressure, &Cylinder::endPressure, Quantity::Pressure, "End"},
    {CylinderTable::Oxygen, &Cylinder::oxygen, Quantity::Fraction, "O2"},
    {CylinderTable::Helium, &Cylinder::helium, Quantity::Fraction, "He"},
};

QTableWidgetItem* readOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

CylinderTable::CylinderTable(QWidget* parent)
    : QTableWidget(0, ColumnCount, parent)
{
    setObjectName(QStringLiteral("tblCylinders"));
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // itemChanged also fires for cells changed by code, hence the flag. A tick in the First column
    // arrives here too and counts as an edit.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_showing && item->column() != GasUse)
            emit edited();
    });
}

void CylinderTable::updateHeaders(const LogbookUnits& units)
{
    QStringList headers{tr("Description")};
    for (const NumberColumn& number : numberColumns)
        headers << QStringLiteral("%1 (%2)").arg(tr(number.name),
                                                 DetailsText::unit(number.quantity, units));
    headers << tr("First") << tr("Gas use");
    setHorizontalHeaderLabels(headers);
}

void CylinderTable::showCylinders(const QList<Cylinder>& cylinders, const LogbookUnits& units)
{
    m_showing = true;
    m_shown = cylinders;
    updateHeaders(units);
    setRowCount(int(cylinders.size()));
    for (int row = 0; row < cylinders.size(); ++row) {
        const Cylinder& c = cylinders.at(row);
        setItem(row, Description, new QTableWidgetItem(c.description));
        for (const NumberColumn& number : numberColumns)
            setItem(
                row, number.column,
                new QTableWidgetItem(DetailsText::show(c.*(number.value), number.quantity, units)));
        auto* first = new QTableWidgetItem;
        // The cell can be ticked but takes no text.
        first->setFlags((first->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        first->setCheckState(c.breathedFirst ? Qt::Checked : Qt::Unchecked);
        setItem(row, BreathedFirst, first);
        setItem(row, GasUse, readOnlyItem(QString()));
    }
    m_showing = false;
}

QList<Cylinder> CylinderTable::cylinders(const LogbookUnits& units) const
{
    QList<Cylinder> result;
    for (int row = 0; row < rowCount(); ++row) {
        // Rows past the end of m_shown were added since the last showing and have no stored
        // values, so a blank cylinder stands in for them.
        const Cylinder stored = row < m_shown.size() ? m_shown.at(row) : Cylinder();
        Cylinder c;
        const QTableWidgetItem* description = item(row, Description);
        c.description = description ? description->text().trimmed() : QString();
        for (const NumberColumn& number : numberColumns) {
            const QTableWidgetItem* cell = item(row, number.column);
            // A refusal leaves the function by exception, so the caller gets no partial list. The
            // name passed along counts rows from 1: the start pressure in the second row is
            // "Cylinder 2, Start".
            c.*(number.value) = DetailsText::take(
                cell ? cell->text() : QString(), stored.*(number.value), number.quantity, units,
                tr("Cylinder %1, %2").arg(row + 1).arg(tr(number.name)));
        }
        const QTableWidgetItem* first = item(row, BreathedFirst);
        c.breathedFirst = first && first->checkState() == Qt::Checked;
        result << c;
    }
    return result;
}

void CylinderTable::showGasUse(const QStringList& figures, const QStringList& workings)
{
    m_showing = true;
    // Stops at the shorter of the two, so rows without a figure keep what they had. value() gives
    // an empty tooltip if workings is shorter.
    for (int row = 0; row < rowCount() && row < figures.size(); ++row) {
        QTableWidgetItem* cell = readOnlyItem(figures.at(row));
        cell->setToolTip(workings.value(row));
        setItem(row, GasUse, cell);
    }
    m_showing = false;
}

void CylinderTable::addCylinder()
{
    // Filling the new cells under the flag makes the whole row one edit, reported once at the end.
    m_showing = true;
    const int row = rowCount();
    insertRow(row);
    for (int column = 0; column < BreathedFirst; ++column)
        setItem(row, column, new QTableWidgetItem);
    auto* first = new QTableWidgetItem;
    first->setFlags((first->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    // The first cylinder added to an empty table is taken as the one breathed first.
    first->setCheckState(row == 0 ? Qt::Checked : Qt::Unchecked);
    setItem(row, BreathedFirst, first);
    setItem(row, GasUse, readOnlyItem(QString()));
    m_showing = false;
    setCurrentCell(row, Description);
    emit edited();
}

void CylinderTable::removeCurrentCylinder()
{
    const int row = currentRow();
    if (row < 0)
        return;
    removeRow(row);
    // Keeps the indexes in step. Without it, after removing row 0 of two, the second cylinder's
    // cells would be compared with the first one's stored values.
    if (row < m_shown.size())
        m_shown.removeAt(row);
    emit edited();
}

} // namespace orvane
