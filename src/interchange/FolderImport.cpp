/*
 * Imports a folder by presenting its many files as one stream of dives. The folder is walked to
 * collect the files recognised as dive logs and to count the rest. A reader local to this code
 * then opens them one at a time, and the ordinary logbook import pulls dives through next()
 * without seeing where one file ends. A RuntimeError from one file becomes a line of text instead
 * of ending the run.
 */
#include "FolderImport.h"

#include "DiveFiles.h"
#include "InterchangeErrors.h"
#include "RuntimeError.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <memory>

namespace orvane {

namespace {

// The dives of many files, one file after another; a file that fails is
// noted and the next one read.
class FolderReader : public DiveReader
{
public:
    FolderReader(QString folder, QStringList files, LogbookUnits units)
        : m_folder(std::move(folder))
        , m_files(std::move(files))
        , m_units(units)
    {
    }

    // m_reader outlives the call: while it is set, the next call goes on in the same file, and
    // when it is null the file at m_index has yet to be opened.
    bool next(ImportedDive* dive) override
    {
        while (m_index < m_files.size()) {
            if (!m_reader)
                open();
            if (m_reader) {
                try {
                    if (m_reader->next(dive)) {
                        dive->source = name(m_index);
                        return true;
                    }
                    // Reached only when the file ended without an error. Skipped activities are
                    // listed per file, while a notice that many files give is kept once.
                    for (const QString& what : m_reader->notDives())
                        m_notDives << QStringLiteral("%1: %2").arg(name(m_index), what);
                    for (const QString& notice : m_reader->notices())
                        if (!m_notices.contains(notice))
                            m_notices << notice;
                } catch (const RuntimeError& error) {
                    // Dives this file gave before the error have already gone to the caller; only
                    // the rest of the file is lost.
                    m_failures << QStringLiteral("%1: %2").arg(name(m_index), error.text());
                }
            }
            // A finished file, a failed read and a failed open all come through here. Without the
            // step forward, a file that fails would be opened again without end.
            m_reader.reset();
            ++m_index;
        }
        return false;
    }

    double progress() const override
    {
        if (m_files.isEmpty())
            return 1.0;
        const double within = m_reader ? m_reader->progress() : 0.0;
        // With 4 files and the second half read, this is (1 + 0.5) / 4 = 0.375. After the last
        // file m_index equals the file count and no reader is left, which gives 1.0.
        return (double(m_index) + within) / double(m_files.size());
    }

    QString formatName() const override { return QStringLiteral("folder"); }
    QStringList notices() const override { return m_notices; }
    QStringList notDives() const override { return m_notDives; }
    const QStringList& failures() const { return m_failures; }

private:
    QString name(qsizetype index) const
    {
        return QDir(m_folder).relativeFilePath(m_files.at(index));
    }

    void open()
    {
        // On failure m_reader stays null, which tells next() to move on.
        try {
            m_reader = DiveFiles::openForImport(m_files.at(m_index), m_units);
        } catch (const RuntimeError& error) {
            m_failures << QStringLiteral("%1: %2").arg(name(m_index), error.text());
        }
    }

    QString m_folder;
    QStringList m_files;
    LogbookUnits m_units;
    qsizetype m_index = 0;
    std::unique_ptr<DiveReader> m_reader;
    QStringList m_notDives;
    QStringList m_notices;
    QStringList m_failures;
};

} // namespace

FolderImport::FolderImport(QString logbookPath, LogbookUnits units)
    : m_path(std::move(logbookPath))
    , m_units(units)
{
}

QStringList FolderImport::diveFiles(const QString& folder, int* others)
{
    QStringList files;
    *others = 0;
    // Links to folders are not followed, so a link back to a parent cannot make the walk endless.
    QDirIterator it(folder, QDir::Files | QDir::Readable | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (DiveFiles::isDiveFile(path))
            files << path;
        else
            ++*others;
    }
    // The iterator promises no order; sorting makes the order of import the same on each run.
    files.sort();
    return files;
}

ImportSummary FolderImport::run(const QString& folder, const LogbookImport::Progress& progress)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable())
        throw InterchangeErrors::cannotRead(folder,
                                            QStringLiteral("it is no folder Orvane may "
                                                           "read"));
    int others = 0;
    FolderReader reader(folder, diveFiles(folder, &others), m_units);
    ImportSummary summary = LogbookImport(m_path, m_units).run(reader, progress);
    summary.otherFiles = others;
    // The list fills while the import pulls dives, so it can only be taken once run() has
    // returned.
    summary.unreadableFiles = reader.failures();
    return summary;
}

} // namespace orvane
