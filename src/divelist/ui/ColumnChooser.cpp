/*
 * Restores, offers and saves which columns of a table are shown. The constructor applies the
 * stored setting and hooks the header's context menu; a check toggled there goes through show(),
 * which hides or shows the column and calls remember() to write the setting. The table's own
 * hidden flags are the record of the choice while the program runs. An index into m_names is also
 * the model's column number, so the names must come in the model's order.
 */
#include "ColumnChooser.h"

#include "ProgramSettings.h"
#include "SettingsWriteReport.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace orvane {

namespace {

// Column names hold blanks, brackets and slashes, never this.
constexpr QChar Separator = u'|';

} // namespace

ColumnChooser::ColumnChooser(QTableView* table, QStringList names, int defaultShown)
    : QObject(table)
    , m_table(table)
    , m_names(std::move(names))
{
    const QVariant stored = readSetting(Settings::DiveListColumns);
    QStringList chosen;
    for (const QString& name : stored.toString().split(Separator, Qt::SkipEmptyParts)) {
        if (m_names.contains(name))
            chosen << name;
    }
    // When no stored name is known the defaults apply: with defaultShown 3, columns 0 to 2 show
    // and the rest are hidden.
    for (int column = 0; column < m_names.size(); ++column)
        m_table->setColumnHidden(
            column, chosen.isEmpty() ? column >= defaultShown : !chosen.contains(m_names[column]));

    QHeaderView* header = m_table->horizontalHeader();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
        QMenu* shown = menu();
        // popup() returns at once, so the menu deletes itself when closed; otherwise each right
        // click would leave one more on the table.
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(header->mapToGlobal(at));
    });
}

QMenu* ColumnChooser::menu()
{
    auto* menu = new QMenu(m_table);
    menu->setObjectName(QStringLiteral("mnuColumns"));
    int shownCount = 0;
    for (int column = 0; column < m_names.size(); ++column)
        shownCount += m_table->isColumnHidden(column) ? 0 : 1;
    QAbstractItemModel* model = m_table->model();
    for (int column = 0; column < m_names.size(); ++column) {
        QAction* action = menu->addAction(model->headerData(column, Qt::Horizontal).toString());
        action->setObjectName(m_names[column]);
        action->setCheckable(true);
        const bool shown = !m_table->isColumnHidden(column);
        action->setChecked(shown);
        // A table keeps one column at least.
        action->setEnabled(!shown || shownCount > 1);
        // Connected after setChecked(), so that filling the menu does not run show() and write the
        // setting.
        connect(action, &QAction::toggled, this,
                [this, column](bool checked) { show(column, checked); });
    }
    return menu;
}

void ColumnChooser::show(int column, bool shown)
{
    m_table->setColumnHidden(column, !shown);
    // A column narrower than the header's minimum would be hard to see or grab once shown.
    if (shown && m_table->columnWidth(column) < m_table->horizontalHeader()->minimumSectionSize())
        m_table->resizeColumnToContents(column);
    remember();
}

void ColumnChooser::remember()
{
    QStringList chosen;
    for (int column = 0; column < m_names.size(); ++column) {
        if (!m_table->isColumnHidden(column))
            chosen << m_names[column];
    }
    // A failed write keeps the choice for this run; the diver is told.
    const qint32 status = writeSetting(Settings::DiveListColumns, chosen.join(Separator));
    if (status != 0)
        emit notRemembered(SettingsWriteStatus::notice(settingName(), status));
}

} // namespace orvane
