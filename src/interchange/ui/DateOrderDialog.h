#pragma once

#include "DateOrder.h"

#include <QDialog>

class QComboBox;
class QListWidget;

namespace orvane {

class DiveReader;

// Asked when the dates of a file read more than one way ("10/1/13"): shows
// the first dives' dates as they will be read and lets the diver choose the
// order of day, month and year. The order of the system's date format is
// offered first.
class DateOrderDialog : public QDialog
{
    Q_OBJECT

public:
    // The number of dates shown.
    static constexpr int Previewed = 5;

    DateOrderDialog(const DiveReader& reader, QWidget* parent = nullptr);

    DateOrder chosenOrder() const;
    // The preview's lines, as shown ("10/1/13 is 1 October 2013").
    QStringList previewLines() const;
    void choose(DateOrder order);

private:
    void showPreview();

    const DiveReader& m_reader;
    QList<DateOrder> m_orders;
    QComboBox* m_order;
    QListWidget* m_preview;
};

} // namespace orvane
