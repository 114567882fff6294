#include "FeatureCommands.h"

#include "DataControl.h"
#include "FeatureHost.h"
#include "LogbookFile.h"
#include "LogbookObserver.h"
#include "OwnNotice.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace orvane {

namespace {

QVariant valueOf(const LogbookRow& row, const QStringList& columns, const QString& field)
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return row.values.value(i);
    }
    return QVariant();
}

// "dive 12 (Blue Hole)", "dive 12", "the dive"
QString describe(const LogbookRow& row, const QStringList& columns)
{
    const QString number
        = valueOf(row, columns, QStringLiteral("Dive Number")).toString().trimmed();
    const QString site = valueOf(row, columns, QStringLiteral("Site Name")).toString().trimmed();
    QString dive = number.isEmpty() ? QObject::tr("The dive") : QObject::tr("Dive %1").arg(number);
    if (!site.isEmpty())
        dive += QStringLiteral(" (%1)").arg(site);
    return dive;
}

// Del. deletes at once, as it always has; the notice line then names the
// dive that went and how to have it back, until the diver moves on, edits
// or the dive comes back.
class DeleteNotice : public LogbookObserver, public FeatureHost::State
{
public:
    explicit DeleteNotice(FeatureHost& window)
        : m_data(window.records())
        , m_notice(window)
        , m_undo(window.widget().findChild<QAction*>(QStringLiteral("mnuUndoDelete")))
    {
        m_data.addObserver(this);
    }
    ~DeleteNotice() override
    {
        if (m_dataAlive)
            m_data.removeObserver(this);
    }

    // Before and after the Del. button's own handler: only a dive deleted
    // by this click is named.
    void deletePressed() { m_deleted.clear(); }
    void deleteClicked()
    {
        if (m_deleted.isEmpty())
            return;
        QString text = QObject::tr("%1 was deleted.").arg(m_deleted);
        if (m_undo && m_undo->isEnabled())
            text += QObject::tr(" File > Undo delete brings it back.");
        m_deleted.clear();
        m_notice.show(text);
    }
    void edited() { m_notice.withdraw(); }

    void rowDeleting(const LogbookRow& row, const QStringList& columns) override
    {
        m_deleting = describe(row, columns);
    }
    void rowDeleted(qint64) override { m_deleted = m_deleting; }
    void rowWritten(qint64) override { m_notice.withdraw(); }
    void currentRowChanged(qint64) override { m_notice.withdraw(); }
    void logbookOpened(const QString&) override { m_notice.withdraw(); }
    void logbookClosed() override { m_notice.withdraw(); }
    void dataControlDestroyed() override { m_dataAlive = false; }

private:
    DataControl& m_data;
    bool m_dataAlive = true;
    OwnNotice m_notice;
    QPointer<QAction> m_undo;
    QString m_deleting;
    QString m_deleted;
};

} // namespace

void installDeleteNotice(FeatureHost& window)
{
    auto notice = std::make_unique<DeleteNotice>(window);
    DeleteNotice* shown = notice.get();
    QWidget& main = window.widget();
    // Connected after the button's own handler, so it runs after the delete.
    auto* button = main.findChild<QPushButton*>(QStringLiteral("cmdDeleteRecord"));
    QObject::connect(button, &QPushButton::pressed, &main, [shown] { shown->deletePressed(); });
    QObject::connect(button, &QPushButton::clicked, &main, [shown] { shown->deleteClicked(); });
    // The dive's fields: the window's line edits, not those of its menus or
    // of windows beside it.
    const QList<QLineEdit*> edits = button->parentWidget()->findChildren<QLineEdit*>();
    for (QLineEdit* edit : edits)
        QObject::connect(edit, &QLineEdit::textEdited, &main, [shown] { shown->edited(); });
    window.keep(std::move(notice));
}

} // namespace orvane
