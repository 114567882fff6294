#include "ControlBindings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orvane {

TextBinding::TextBinding(QWidget* widget, QString fieldName)
    : m_widget(widget)
    , m_field(std::move(fieldName))
    , m_kind(FieldKinds::kindOf(m_field))
{
}

void TextBinding::showFieldValue(const QVariant& value)
{
    m_shownValue = value;
    m_shownText = FieldKinds::toDisplayText(m_kind, value);
    if (m_widget) {
        setText(m_shownText);
        // Compare later against what the widget made of it (line ends, say),
        // so that merely showing a value never counts as a change.
        m_shownText = text();
    }
}

bool TextBinding::hasPendingChange() const
{
    return m_widget && text() != m_shownText;
}

QVariant TextBinding::pendingValue() const
{
    return m_widget ? text() : m_shownText;
}

void TextBinding::setRowAvailable(bool available)
{
    if (m_widget)
        setReadOnly(!available);
}

void TextBinding::discardPendingChange()
{
    showFieldValue(m_shownValue);
}

LineEditBinding::LineEditBinding(QLineEdit* edit, const QString& fieldName)
    : TextBinding(edit, fieldName)
{
}

QString LineEditBinding::text() const
{
    return static_cast<QLineEdit*>(m_widget.data())->text();
}

void LineEditBinding::setText(const QString& text)
{
    auto* edit = static_cast<QLineEdit*>(m_widget.data());
    edit->setText(text);
    // A value longer than the box shows its beginning, "Hoodsport, WA",
    // not its end.
    edit->setCursorPosition(0);
}

void LineEditBinding::setReadOnly(bool readOnly)
{
    static_cast<QLineEdit*>(m_widget.data())->setReadOnly(readOnly);
}

ComboBoxBinding::ComboBoxBinding(QComboBox* combo, const QString& fieldName)
    : TextBinding(combo, fieldName)
{
}

QString ComboBoxBinding::text() const
{
    return static_cast<QComboBox*>(m_widget.data())->currentText();
}

void ComboBoxBinding::setText(const QString& text)
{
    auto* combo = static_cast<QComboBox*>(m_widget.data());
    // Setting the edit text keeps the list's items as they are, also for a
    // value that is not one of them.
    combo->setEditText(text);
    if (QLineEdit* edit = combo->lineEdit())
        edit->setCursorPosition(0);
}

void ComboBoxBinding::setReadOnly(bool readOnly)
{
    auto* combo = static_cast<QComboBox*>(m_widget.data());
    combo->setEnabled(!readOnly);
}

PlainTextBinding::PlainTextBinding(QPlainTextEdit* edit, const QString& fieldName)
    : TextBinding(edit, fieldName)
{
}

QString PlainTextBinding::text() const
{
    return static_cast<QPlainTextEdit*>(m_widget.data())->toPlainText();
}

void PlainTextBinding::setText(const QString& text)
{
    static_cast<QPlainTextEdit*>(m_widget.data())->setPlainText(text);
}

void PlainTextBinding::setReadOnly(bool readOnly)
{
    static_cast<QPlainTextEdit*>(m_widget.data())->setReadOnly(readOnly);
}

} // namespace orvane
