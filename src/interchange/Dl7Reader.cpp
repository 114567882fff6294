/*
 * Turns pipe-separated DL7 text into dives, reading lines from the device until one dive is
 * complete. Each call of next() runs a small state machine: ZRH sets the units, ZDH opens a dive,
 * rows between ZDP{ and ZDP} become samples, and ZDT closes the dive. The units are kept in
 * members, so they hold for later dives and calls until another ZRH replaces them. finish() then
 * reconciles the profile with the figures of the header and trailer. Reading goes strictly
 * forward, so the device must stay open and unmoved between calls.
 */
#include "Dl7Reader.h"

#include "DiveFormats.h"
#include "InterchangeErrors.h"

#include <QDateTime>
#include <QIODevice>

namespace orvane {

namespace {

const QString Format = QStringLiteral("DAN DL7");
constexpr qint64 MaxLine = 64 * 1024;
constexpr double FeetToMetres = 0.3048;

// "20180101101000" or with a zone "20180106163705+02:00": the local time.
QDateTime dateTime(const QString& text)
{
    // Text that does not fit the pattern gives an invalid QDateTime, which next() tests before
    // using it.
    return QDateTime::fromString(text.left(14), QStringLiteral("yyyyMMddHHmmss"));
}

std::optional<double> number(const QStringList& fields, int index)
{
    // A line may end early, so a missing field counts the same as a blank one.
    if (index >= fields.size() || fields.at(index).trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = fields.at(index).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString field(const QStringList& fields, int index)
{
    return index < fields.size() ? fields.at(index).trimmed() : QString();
}

} // namespace

Dl7Reader::Dl7Reader(QIODevice* device)
    : m_device(device)
    , m_size(device->isSequential() ? 0 : device->size())
{
}

bool Dl7Reader::recognises(const QByteArray& head)
{
    return DiveFormats::textStart(head).startsWith("FSH|");
}

double Dl7Reader::progress() const
{
    // A sequential device has no known size, so its progress stays at 0 and nothing is divided by
    // zero.
    if (m_size <= 0)
        return 0.0;
    return qBound(0.0, double(m_device->pos()) / double(m_size), 1.0);
}

QString Dl7Reader::readLine()
{
    // The cap bounds memory even when the file has no line ends. Reading past MaxLine lets the
    // check below see that a line is too long; the line end counts towards the limit.
    const QByteArray line = m_device->readLine(MaxLine + 2);
    ++m_line;
    if (line.size() > MaxLine)
        throw InterchangeErrors::damaged(
            Format,
            QStringLiteral("line %1 is longer than %2 kB, which no dive log's line is")
                .arg(m_line)
                .arg(MaxLine / 1024));
    return QString::fromUtf8(line).trimmed();
}

bool Dl7Reader::next(ImportedDive* dive)
{
    *dive = ImportedDive();
    bool inDive = false;
    bool inProfile = false;
    QDateTime entry;
    QStringList profileExtras;
    while (!m_device->atEnd()) {
        const QString line = readLine();
        // Until ZDP} comes, each line is taken as a row of the profile and never as a header or
        // trailer.
        if (inProfile) {
            if (line.startsWith(QLatin1String("ZDP}"))) {
                inProfile = false;
                continue;
            }
            const QStringList fields = line.split(QLatin1Char('|'));
            const auto time = number(fields, 1);
            const auto depth = number(fields, 2);
            // In minutes and feet, a row "|1.5|33" becomes 90 s and about 10.06 m. A row lacking
            // either value adds no sample.
            if (time && depth)
                dive->addSample({*time * (m_minutes ? 60.0 : 1.0), *depth * m_depthFactor});
            for (int i = 3; i < fields.size(); ++i) {
                if (!fields.at(i).trimmed().isEmpty()) {
                    dive->addNotCarried(QStringLiteral("profile values beside depth (gas "
                                                       "switches, warnings, partial pressures)"));
                    break;
                }
            }
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('|'));
        const QString segment = fields.value(0);
        if (segment == QLatin1String("ZRH")) {
            const QString depthUnit = field(fields, 4);
            // A unit that does not start with F, or is missing, is read as metres.
            m_depthFactor = depthUnit.startsWith(QLatin1Char('F')) ? FeetToMetres : 1.0;
            // Minutes are assumed unless the field is exactly "ThS"; finish() corrects profiles
            // for which that proves wrong.
            m_minutes = field(fields, 5) != QLatin1String("ThS");
            m_fahrenheit = field(fields, 6) == QLatin1String("F");
        } else if (segment == QLatin1String("ZDH")) {
            if (inDive)
                break; // a header without its trailer: the dive ends here
            inDive = true;
            dive->ordinal = ++m_ordinal;
            dive->number = number(fields, 2);
            entry = dateTime(field(fields, 5));
            if (entry.isValid()) {
                dive->date = entry.date();
                dive->time = entry.time();
            }
            if (const auto air = number(fields, 6))
                dive->airCelsius = m_fahrenheit ? (*air - 32.0) * 5.0 / 9.0 : *air;
            if (!field(fields, 7).isEmpty())
                dive->addNotCarried(QStringLiteral("tank volume %1").arg(field(fields, 7)));
            if (!field(fields, 8).isEmpty())
                dive->addNotCarried(QStringLiteral("oxygen mode %1").arg(field(fields, 8)));
        } else if (segment.startsWith(QLatin1String("ZDP{"))) {
            // A profile before any ZDH has no dive to belong to, so its rows are not read as
            // samples.
            inProfile = inDive;
        } else if (segment == QLatin1String("ZDT") && inDive) {
            if (const auto depth = number(fields, 3))
                dive->maxDepthMetres = *depth * m_depthFactor;
            const QDateTime exit = dateTime(field(fields, 4));
            // Without a later exit the duration stays unset, and finish() then has no span to
            // judge the profile times by.
            if (entry.isValid() && exit.isValid() && exit > entry)
                dive->durationSeconds = double(entry.secsTo(exit));
            if (const auto water = number(fields, 5))
                dive->waterCelsius = m_fahrenheit ? (*water - 32.0) * 5.0 / 9.0 : *water;
            finish(dive);
            return true;
        }
    }
    // A file that ends before the trailer still yields its last dive, with what was read so far.
    if (inDive) {
        finish(dive);
        return true;
    }
    return false;
}

void Dl7Reader::finish(ImportedDive* dive)
{
    if (dive->samples.isEmpty())
        return;
    // Profile times are minutes unless the header says otherwise; a
    // profile that would then last far beyond the dive's own span was
    // written in seconds.
    const double last = dive->samples.last().seconds;
    const double span = dive->durationSeconds.value_or(0.0);
    // Example: a dive of 2400 s whose profile ends at 2400, taken for minutes, seems to last
    // 144000 s. That is over 4800, and a sixtieth of it is not, so the times are divided by 60
    // again.
    if (m_minutes && span > 0 && last > 2.0 * span && last / 60.0 <= 2.0 * span) {
        for (DiveSample& sample : dive->samples)
            sample.seconds /= 60.0;
        const QString notice
            = QStringLiteral("DL7 profile times far longer than their dives were read as seconds");
        if (!m_notices.contains(notice))
            m_notices << notice;
    }
    // The computer's profile says how long the dive lasted.
    dive->durationSeconds = dive->samples.last().seconds;
    double deepest = 0.0;
    for (const DiveSample& sample : std::as_const(dive->samples))
        deepest = std::max(deepest, sample.metres);
    // The greater depth wins, so the stated maximum is never less than a sample of the profile.
    if (!dive->maxDepthMetres || *dive->maxDepthMetres < deepest)
        dive->maxDepthMetres = deepest;
}

} // namespace orvane
