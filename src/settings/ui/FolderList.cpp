/*
 * Shows one folder as a list: the folder itself in bold, a ".." row unless it is a root, then its
 * subfolders by name. Each row carries its absolute path under Qt::UserRole, and a double click
 * feeds that path back into setPath().
 */
#include "FolderList.h"

#include "ErrorReporter.h"
#include "RuntimeError.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace orvane {

FolderList::FolderList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &FolderList::openItem);
}

void FolderList::setPath(const QString& path)
{
    // Cleaning removes a trailing slash. With one left on, the parent of "/a/b/" would come out as
    // "/a/b" and the ".." row would lead nowhere.
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QDir dir(folder);
    if (!dir.exists())
        throw RuntimeError(ErrPathNotFound,
                           QStringLiteral("The folder \"%1\" cannot be found.").arg(folder));
    if (!QFileInfo(folder).isReadable())
        throw RuntimeError(ErrFileAccess,
                           QStringLiteral("The folder \"%1\" cannot be read.").arg(folder));

    const QFileInfoList children
        = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);

    // Both checks that throw come earlier, so a refused folder leaves the rows and m_path as they
    // were.
    clear();
    auto* current = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirOpenIcon),
                                        QDir::toNativeSeparators(folder), this);
    current->setData(Qt::UserRole, folder);
    QFont bold = current->font();
    bold.setBold(true);
    current->setFont(bold);

    if (!dir.isRoot()) {
        auto* up = new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent),
                                       QStringLiteral(".."), this);
        up->setData(Qt::UserRole, QFileInfo(folder).absolutePath());
    }
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QFileInfo& child : children) {
        auto* item = new QListWidgetItem(folderIcon, child.fileName(), this);
        item->setData(Qt::UserRole, child.absoluteFilePath());
    }

    m_path = folder;
    emit pathChanged(m_path);
}

void FolderList::openItem(QListWidgetItem* item)
{
    // The path is copied out first, because setPath() clears the list and thereby deletes item.
    const QString target = item->data(Qt::UserRole).toString();
    ErrorReporter::guarded(this, [&] { setPath(target); });
}

} // namespace orvane
