#include "frmMemo.h"
#include "ui_frmMemo.h"

#include "ControlBindings.h"
#include "DataControl.h"
#include "ErrorReporter.h"
#include "FontFit.h"
#include "MemoLineEnds.h"

#include <QScreen>

namespace orvane {

namespace {
const QString& memoField()
{
    static const QString name = QStringLiteral("Memo");
    return name;
}
} // namespace

frmMemo::frmMemo(DataControl& store, QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::frmMemo)
    , m_data(store)
{
    m_ui->setupUi(this);
    FontFit::fitForm(this);
    m_binding = std::make_unique<PlainTextBinding>(m_ui->txtMemo, memoField());
    m_data.addBoundControl(m_binding.get());
}

frmMemo::~frmMemo()
{
    m_data.removeBoundControl(m_binding.get());
}

QPlainTextEdit* frmMemo::txtMemo() const
{
    return m_ui->txtMemo;
}

QPushButton* frmMemo::cmdCloseMemo() const
{
    return m_ui->cmdCloseMemo;
}

QPushButton* frmMemo::cmdCancelMemo() const
{
    return m_ui->cmdCancelMemo;
}

void frmMemo::OpenMemo()
{
    // Null and the empty text both show as an empty box.
    const QVariant memo = m_data.recordset().Fields(memoField()).Value();
    m_lineEnd = MemoLineEnds::of(memo.toString());
    m_wasNull = memo.isNull();
    m_binding->showFieldValue(memo);
    m_ui->txtMemo->moveCursor(QTextCursor::Start);

    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
    exec();
}

void frmMemo::writeMemo()
{
    Recordset& records = m_data.recordset();
    records.Edit();
    // A memo the diver left as it was is not assigned at all: its stored
    // bytes stay exactly as another program wrote them (a code page other
    // than UTF-8, a blob, Windows line ends), which the box cannot show. A
    // row that never had a memo gets the empty text all the same.
    if (m_binding->hasPendingChange() || m_wasNull) {
        // An empty box stores the empty text, never Null.
        QString text = m_ui->txtMemo->toPlainText();
        if (text.isNull())
            text = QLatin1String("");
        records.Fields(memoField()).setValue(MemoLineEnds::applied(text, m_lineEnd));
        // The box now holds what the row is about to hold; without this the
        // store would also collect the box as a pending change, and an empty
        // box would go in as Null.
        m_binding->showFieldValue(text);
    }
    records.Update();
}

void frmMemo::on_cmdCloseMemo_clicked()
{
    // On a store error the window stays open with the diver's text in it.
    if (ErrorReporter::guarded(this, [this] { writeMemo(); }))
        accept();
}

void frmMemo::on_cmdCancelMemo_clicked()
{
    reject();
}

void frmMemo::reject()
{
    m_binding->discardPendingChange();
    QDialog::reject();
}

} // namespace orvane
