/*
 * Lets the user settle how ambiguous dates are read, with a preview that follows the choice. The
 * combo box lists m_orders in the same sequence, so its index is also the index into that list.
 * Each change of the index runs showPreview(), which asks the reader for the dates anew. The
 * reader is held by reference and must outlive the dialog.
 */
#include "DateOrderDialog.h"

#include "DiveReader.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

DateOrderDialog::DateOrderDialog(const DiveReader& reader, QWidget* parent)
    : QDialog(parent)
    , m_reader(reader)
    , m_orders(reader.possibleDateOrders())
    , m_order(new QComboBox(this))
    , m_preview(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Import dives"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        QStringLiteral("The dates in this file can be read in more than one way. Choose the "
                       "order of day, month and year they are written in:"),
        this);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* form = new QFormLayout;
    for (const DateOrder order : std::as_const(m_orders))
        m_order->addItem(DateOrders::name(order));
    m_order->setAccessibleName(QStringLiteral("Order of the dates"));
    auto* orderLabel = new QLabel(QStringLiteral("&Dates are written as"), this);
    // The buddy makes the label's shortcut key move the focus to the combo box.
    orderLabel->setBuddy(m_order);
    form->addRow(orderLabel, m_order);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("The first dives will be read as:"), this));
    m_preview->setAccessibleName(QStringLiteral("The first dives' dates as they will be read"));
    layout->addWidget(m_preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Import"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected only after the box is filled, so that adding the first order does not set off a
    // preview; the first one is drawn by the call below.
    connect(m_order, &QComboBox::currentIndexChanged, this, &DateOrderDialog::showPreview);
    showPreview();
}

DateOrder DateOrderDialog::chosenOrder() const
{
    // With nothing selected the index is -1, and the reader's own order is returned.
    return m_orders.value(m_order->currentIndex(), m_reader.dateOrder());
}

void DateOrderDialog::choose(DateOrder order)
{
    // An order that is not on offer gives -1, which clears the selection.
    m_order->setCurrentIndex(int(m_orders.indexOf(order)));
}

QStringList DateOrderDialog::previewLines() const
{
    QStringList lines;
    for (int i = 0; i < m_preview->count(); ++i)
        lines << m_preview->item(i)->text();
    return lines;
}

void DateOrderDialog::showPreview()
{
    m_preview->clear();
    const QLocale locale;
    // Both strings go into one arg() call, so a percent sign in the file's text is not taken for a
    // placeholder.
    for (const DatePreview& date : m_reader.previewDates(chosenOrder(), Previewed))
        m_preview->addItem(QStringLiteral("Dive %1 in the file: %2 is %3")
                               .arg(date.ordinal)
                               .arg(date.written, locale.toString(date.read, QLocale::LongFormat)));
}

} // namespace orvane
