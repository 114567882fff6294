#pragma once

#include "WrittenFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace orvane {

// What the last publish wrote into an output folder: for each page, its
// profile picture, a hash of everything the page was made from and how each
// of its files was left. Only files listed here are ever replaced or removed
// by a later publish.
class PublishManifest
{
public:
    struct Entry
    {
        QString image;
        QString hash;
        // The page, its picture and its site's map as written, by name. A
        // page listed without them (by an older publish) is written again.
        QHash<QString, WrittenFile> files;
    };

    // The manifest of a folder; empty when there is none yet. Throws
    // RuntimeError 75 when it exists but cannot be read or understood, so a
    // damaged manifest never makes a publish forget what it owns.
    static PublishManifest load(const QString& fileName);
    // Written whole or not at all, and only when it says something new.
    // Throws RuntimeError 75.
    void save(const QString& fileName);

    const QHash<QString, Entry>& pages() const { return m_pages; }
    void setPage(const QString& page, const Entry& entry) { m_pages.insert(page, entry); }
    void removePage(const QString& page) { m_pages.remove(page); }

    // Whether the index page is one a publish wrote.
    bool ownsIndex() const { return m_ownsIndex; }
    void setOwnsIndex(bool owns) { m_ownsIndex = owns; }

private:
    QHash<QString, Entry> m_pages;
    bool m_ownsIndex = false;
    QByteArray m_saved; // the file as last read or written
};

} // namespace orvane
