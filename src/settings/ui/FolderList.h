#pragma once

#include <QListWidget>
#include <QString>

namespace orvane {

// A folder list: the open folder at the top, ".." to go up, then its
// sub-folders. A double-click opens a folder and makes it the Path; a single
// click only highlights one.
class FolderList : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget* parent = nullptr);

    QString Path() const { return m_path; }

    // Opens a folder. Throws RuntimeError when it does not exist or cannot be
    // read; the list and Path then stay as they were.
    void setPath(const QString& path);

    static constexpr int ErrFileAccess = 75;
    static constexpr int ErrPathNotFound = 76;

signals:
    void pathChanged(const QString& path);

private:
    void openItem(QListWidgetItem* item);

    QString m_path;
};

} // namespace orvane
