#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>

// Small FIT files as a dive watch writes them, for tests, benchmarks and
// fuzz seeds: file id, gases, records (most with compressed timestamps),
// session, dive summary and activity with the local time.
namespace FitFixture {

struct Dive
{
    QDateTime startUtc = QDateTime(QDate(2024, 3, 9), QTime(7, 41, 12), Qt::UTC);
    qint64 localOffset = 3 * 3600; // local time minus UTC
    int sport = 53; // diving; 1 is running
    quint32 serial = 70011234;
    int number = 0; // 0: none
    // (seconds from the start, metres); a record every few seconds.
    QList<QPair<int, double>> depths
        = {{0, 0.8}, {4, 3.2}, {20, 12.4}, {60, 17.35}, {95, 6.0}, {130, 0.4}};
    qint8 celsius = 14;
    QList<QPair<int, int>> gases = {{32, 0}}; // oxygen %, helium %
    bool developerField = false;
};

QByteArray file(const Dive& dive);

// The bytes with their header's size and the checksum made right again,
// after a test changed them.
QByteArray withChecksum(QByteArray bytes);

} // namespace FitFixture
