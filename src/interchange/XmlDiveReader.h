#pragma once

#include "DiveReader.h"

#include <QXmlStreamReader>

class QIODevice;

namespace orvane {

// What the XML readers share: a streaming reader over a device, element
// text read with a bound on its size, and errors that carry the line and
// column where the file went wrong.
class XmlDiveReader : public DiveReader
{
public:
    double progress() const override;

protected:
    explicit XmlDiveReader(QIODevice* device);

    // Element names are matched without regard to case and namespace.
    static bool is(QStringView name, const char* expected)
    {
        return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
    }

    // Moves to the root element; throws when the file is not XML or has
    // another root.
    void readRoot(const QString& rootName);
    // The text of the current element, whose children are skipped.
    QString elementText();
    // Throws the reader's error, if any, with its line and column.
    void checkError();
    [[noreturn]] void fail(const QString& detail);

    QXmlStreamReader m_xml;
    QIODevice* m_device;
    int m_ordinal = 0;
};

} // namespace orvane
