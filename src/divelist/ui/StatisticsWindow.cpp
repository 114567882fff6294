/*
 * Shows logbook statistics as text lines, tables and one chart picture. refresh() asks for the
 * units and the listed dives, has StatisticsQueries compute the figures, and hands them to show(),
 * which fills every label and table and renders the chart. The results are kept in m_stats and
 * m_chart, so copying and saving use the picture from the last successful refresh and count
 * nothing again. The constructor only builds empty widgets; figures appear with the first refresh.
 */
#include "StatisticsWindow.h"

#include "CommonDialog.h"
#include "CountText.h"
#include "DataControl.h"
#include "ErrorReporter.h"
#include "ReadOnlyLogbook.h"
#include "RecordErrors.h"
#include "SaveFileCommit.h"
#include "StatisticsCharts.h"
#include "StatisticsFigures.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Path/file access error: the picture could not be written.
constexpr int FileAccessError = 75;

// The name column takes the room left and elides a long name (the whole
// name is its tip); the count columns are always as wide as their numbers
// and headers.
QTableWidget* makeTable(const QStringList& headers, QWidget* parent, const QString& name)
{
    auto* table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->verticalHeader()->hide();
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < headers.size(); ++c)
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->setMinimumHeight(160);
    return table;
}

// Replaces the table's contents: setRowCount() drops surplus rows, and setItem() hands each new
// item to the table, which deletes the one it replaces. Column 0 holds the name and gets the tip;
// the others are numbers, aligned right.
void fill(QTableWidget* table, const QList<QStringList>& rows)
{
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(rows[r][c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else
                item->setToolTip(rows[r][c]);
            table->setItem(r, c, item);
        }
    }
}

// The size the window asks for, no larger than the screen it opens on
// leaves free, so that its buttons are always on the screen.
QSize sizeOnScreen(const QWidget* window, QSize wanted)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Room for the frame the window manager adds.
    const QSize free = screen->availableGeometry().size() - QSize(32, 64);
    // With 1280 by 720 available, free is 1248 by 656, so a wanted 880 by 720 becomes 880 by 656.
    // The floor of 320 by 240 keeps a tiny screen from giving a useless or negative size.
    return wanted.boundedTo(free.expandedTo(QSize(320, 240)));
}

} // namespace

StatisticsWindow::StatisticsWindow(DataControl& store, std::function<bool()> metricUnits,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_data(store)
    , m_metricUnits(std::move(metricUnits))
    , m_dialog(std::make_unique<CommonDialog>())
{
    setObjectName(QStringLiteral("frmStatistics"));
    setWindowTitle(tr("Statistics"));
    resize(sizeOnScreen(this, QSize(880, 720)));

    // Made without a parent because setWidget() below gives it to the scroll area, which then owns
    // it.
    auto* content = new QWidget;
    m_scope = new QLabel(content);
    m_scope->setObjectName(QStringLiteral("lblScope"));
    m_scope->setWordWrap(true);
    m_scope->hide();
    m_figures = new QLabel(content);
    m_figures->setObjectName(QStringLiteral("lblFigures"));
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sites = makeTable({tr("Site"), tr("Dives")}, content, QStringLiteral("tblSites"));
    m_buddies = makeTable({tr("Buddy"), tr("Dives")}, content, QStringLiteral("tblBuddies"));
    m_years
        = makeTable({tr("Year"), tr("Dives"), tr("Hours")}, content, QStringLiteral("tblYears"));
    m_chartView = new QLabel(content);
    m_chartView->setObjectName(QStringLiteral("lblCharts"));

    auto* tables = new QHBoxLayout;
    tables->addWidget(m_sites);
    tables->addWidget(m_buddies);
    tables->addWidget(m_years);
    auto* inner = new QVBoxLayout(content);
    inner->addWidget(m_scope);
    inner->addWidget(m_figures);
    inner->addLayout(tables);
    // Also creates the gas label and tables that show() fills, so it has to run before the first
    // refresh.
    inner->addWidget(makeGasUse(content));
    inner->addWidget(m_chartView);
    inner->addStretch();

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(content);
    // Lets the content follow the window's width, so that the stretching name columns have room to
    // take.
    scroll->setWidgetResizable(true);

    m_copy = new QPushButton(tr("Copy"), this);
    m_copy->setObjectName(QStringLiteral("cmdCopy"));
    m_save = new QPushButton(tr("Save as PNG\u2026"), this);
    m_save->setObjectName(QStringLiteral("cmdSavePng"));
    auto* close = new QPushButton(tr("Close"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_copy);
    buttons->addWidget(m_save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);

    connect(m_copy, &QPushButton::clicked, this, &StatisticsWindow::copyCharts);
    connect(m_save, &QPushButton::clicked, this, &StatisticsWindow::saveChartsAsPng);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Defined here because the header only declares CommonDialog, and destroying the unique_ptr needs
// the complete type.
StatisticsWindow::~StatisticsWindow() = default;

QWidget* StatisticsWindow::makeGasUse(QWidget* parent)
{
    auto* box = new QWidget(parent);
    m_gasUse = new QLabel(box);
    m_gasUse->setObjectName(QStringLiteral("lblGasUse"));
    m_gasUse->setWordWrap(true);
    m_gasUse->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sacOverTime = makeTable({tr("Year / month"), tr("Dives"), tr("SAC")}, box,
                              QStringLiteral("tblSacOverTime"));
    m_sacBySize = makeTable({tr("Cylinder"), tr("Cylinders"), tr("SAC")}, box,
                            QStringLiteral("tblSacBySize"));
    m_gases = makeTable({tr("Gas"), tr("Dives"), tr("Deepest")}, box, QStringLiteral("tblGases"));
    auto* tables = new QHBoxLayout;
    tables->addWidget(m_sacOverTime);
    tables->addWidget(m_sacBySize);
    tables->addWidget(m_gases);
    auto* layout = new QVBoxLayout(box);
    // The outer layout already has margins; without these zeros the gas tables would sit further
    // in than the tables above.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("Gas use"), box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(m_gasUse);
    layout->addLayout(tables);
    return box;
}

void StatisticsWindow::refreshAndRaise()
{
    // Counts before showing, so the window does not first appear with the previous figures.
    refresh();
    // Qualified because the private show() with the statistics hides QWidget's own.
    QWidget::show();
    raise();
    activateWindow();
}

void StatisticsWindow::refresh()
{
    // Asked once per refresh, so that lines, tables and charts agree on the units. Without a
    // callback the units are metric.
    const bool metric = m_metricUnits ? m_metricUnits() : true;
    ErrorReporter::guarded(this, [&] {
        if (!m_data.isOpen())
            throw RecordErrors::noLogbookOpen();
        // No source, or a source that gives nothing, leads to a null pointer below and so to the
        // whole logbook. An empty list of rows is still passed as a list, which is not the same as
        // no list.
        const std::optional<ListedDives> listed = m_listed ? m_listed() : std::nullopt;
        show(StatisticsQueries::compute(m_data.DatabaseName(), metric,
                                        listed ? &listed->rowIds : nullptr),
             metric);
        // Set only after the figures are shown: if the count throws, the old scope line stays with
        // the old figures it describes.
        m_scope->setVisible(listed.has_value());
        m_scope->setText(
            listed ? tr("Counting the %1 the dive list shows (search \"%2\").")
                         .arg(CountText::dives(qint64(listed->rowIds.size())), listed->search)
                   : QString());
    });
}

void StatisticsWindow::show(const LogbookStatistics& stats, bool metric)
{
    m_stats = stats;
    const QStringList lines = StatisticsFigures::lines(stats, metric);
    m_figures->setText(lines.join(QLatin1Char('\n')));

    // Sites and buddies have the same shape, a name and a count, so one conversion serves both
    // tables.
    const auto named = [](const QList<LogbookStatistics::Named>& list) {
        QList<QStringList> rows;
        for (const auto& entry : list)
            rows.append({entry.name, CountText::number(entry.dives)});
        return rows;
    };
    fill(m_sites, named(stats.sites));
    fill(m_buddies, named(stats.buddies));
    QList<QStringList> years;
    // The year is written without the locale, which could group its digits as "2,024". Dividing by
    // 60.0 keeps the fraction: 90 minutes become 1.5 hours, with the locale's decimal sign.
    for (const auto& year : stats.years)
        years.append({QString::number(year.year), CountText::number(year.dives),
                      QLocale().toString(year.minutes / 60.0, 'f', 1)});
    fill(m_years, years);

    m_gasUse->setText(StatisticsFigures::gasUseLines(stats, metric).join(QLatin1Char('\n')));
    fill(m_sacOverTime, StatisticsFigures::sacOverTime(stats, metric));
    fill(m_sacBySize, StatisticsFigures::sacBySize(stats, metric));
    fill(m_gases, StatisticsFigures::gases(stats, metric));

    // The image is kept beside the label's pixmap because copyCharts() and saveChartsAsPng() work
    // from it.
    m_chart = StatisticsCharts::render(stats, metric);
    m_chartView->setPixmap(QPixmap::fromImage(m_chart));
}

QString StatisticsWindow::scopeText() const
{
    return m_scope->text();
}

QStringList StatisticsWindow::gasUseLines() const
{
    // Undoes the join in show(). Before the first refresh the label is empty, and the result is
    // one empty string, not an empty list.
    return m_gasUse->text().split(QLatin1Char('\n'));
}

QStringList StatisticsWindow::figureLines() const
{
    return m_figures->text().split(QLatin1Char('\n'));
}

void StatisticsWindow::copyCharts()
{
    // The chart is null until a refresh has succeeded; the clipboard then keeps what it had.
    if (!m_chart.isNull())
        QGuiApplication::clipboard()->setImage(m_chart);
}

void StatisticsWindow::saveChartsAsPng()
{
    if (m_chart.isNull())
        return;
    m_dialog->setDialogTitle(tr("Save the charts as PNG"));
    m_dialog->setFilter(tr("PNG pictures (*.png)|*.png"));
    m_dialog->setFileName(QStringLiteral("orvane-statistics.png"));
    if (!m_dialog->ShowSave(this))
        return;
    QString path = m_dialog->FileName();
    // Only a name without a suffix gets one: "charts" becomes "charts.png", while "charts.v2"
    // stays as typed. The content is PNG either way.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    ErrorReporter::guarded(this, [&] {
        // QSaveFile writes to a temporary file and replaces the target only when committed, so an
        // exception before that leaves an existing picture as it was.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw RuntimeError(FileAccessError,
                               tr("The charts could not be saved as \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
        // The order matters: a picture that could not be encoded or written is never committed.
        // Either failure ends in the same message, with the file's own reason.
        if (!m_chart.save(&file, "PNG") || !commitFlushed(file))
            throw RuntimeError(FileAccessError,
                               tr("The charts could not be saved as \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    });
}

} // namespace orvane
