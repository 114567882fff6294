#pragma once

#include "ProgramSettings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QTableView;

namespace orvane {

// The columns a table shows, chosen in its header's context menu: every
// column with a check, the last one shown kept. The choice is a setting, by
// column name, so that it outlives the window and the program.
class ColumnChooser : public QObject
{
    Q_OBJECT

public:
    // names: each column's name, as the setting keeps it; defaultShown: the
    // columns shown before the diver chose.
    ColumnChooser(QTableView* table, QStringList names, int defaultShown);

    // The menu as the header's context menu shows it; made anew each time.
    QMenu* menu();

    static QString settingName() { return Settings::DiveListColumns.valueName(); }

signals:
    // The choice could not be remembered: the notice for the diver.
    void notRemembered(const QString& notice);

private:
    void show(int column, bool shown);
    void remember();

    QTableView* m_table;
    QStringList m_names;
};

} // namespace orvane
