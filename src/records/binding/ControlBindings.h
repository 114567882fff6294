#pragma once

#include "BoundControl.h"
#include "FieldKinds.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace orvane {

// Binds a text-holding widget to a field of the current row. The binding
// remembers the text it last showed; anything else in the widget is a pending
// change, whether the diver typed it or the program set it.
class TextBinding : public BoundControl
{
public:
    TextBinding(QWidget* widget, QString fieldName);

    QString boundField() const override { return m_field; }
    void showFieldValue(const QVariant& value) override;
    bool hasPendingChange() const override;
    QVariant pendingValue() const override;
    void setRowAvailable(bool available) override;

    // Shows the stored value again, dropping what is pending.
    void discardPendingChange();

protected:
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual void setReadOnly(bool readOnly) = 0;

    QPointer<QWidget> m_widget;

private:
    QString m_field;
    FieldKind m_kind;
    QString m_shownText;
    QVariant m_shownValue;
};

class LineEditBinding : public TextBinding
{
public:
    LineEditBinding(QLineEdit* edit, const QString& fieldName);

protected:
    QString text() const override;
    void setText(const QString& text) override;
    void setReadOnly(bool readOnly) override;
};

// An editable drop-down list: whatever it shows is the field's value.
class ComboBoxBinding : public TextBinding
{
public:
    ComboBoxBinding(QComboBox* combo, const QString& fieldName);

protected:
    QString text() const override;
    void setText(const QString& text) override;
    void setReadOnly(bool readOnly) override;
};

class PlainTextBinding : public TextBinding
{
public:
    PlainTextBinding(QPlainTextEdit* edit, const QString& fieldName);

protected:
    QString text() const override;
    void setText(const QString& text) override;
    void setReadOnly(bool readOnly) override;
};

} // namespace orvane
