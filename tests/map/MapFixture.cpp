#include "MapFixture.h"

#include "DetailsStore.h"
#include "MapCanvas.h"

#include <QTest>
#include <sqlite3.h>

namespace MapFixture {

void place(const QString& logbookPath, qint64 rowId, const orvane::GeoPoint& position)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(logbookPath.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(logbookPath));
    orvane::DiveDetails details = orvane::DetailsStore::read(db, rowId);
    details.latitude = position.latitude;
    details.longitude = position.longitude;
    orvane::DetailsStore::write(db, rowId, details);
    sqlite3_close(db);
}

std::optional<orvane::GeoPoint> storedPosition(const QString& logbookPath, qint64 rowId)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(logbookPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(logbookPath));
    const orvane::DiveDetails details = orvane::DetailsStore::read(db, rowId);
    sqlite3_close(db);
    if (!details.hasPosition())
        return std::nullopt;
    return orvane::GeoPoint{*details.latitude, *details.longitude};
}

void clickSite(orvane::MapCanvas& canvas, int site)
{
    const int cluster = canvas.clusterOfSite(site);
    if (cluster < 0)
        qFatal("site %d has no marker", site);
    QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, canvas.markerPoint(cluster));
}

ScopedEnvironment::ScopedEnvironment(const char* name, const QByteArray& value)
    : m_name(name)
    , m_saved(qgetenv(name))
    , m_wasSet(qEnvironmentVariableIsSet(name))
{
    qputenv(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_wasSet)
        qputenv(m_name, m_saved);
    else
        qunsetenv(m_name);
}

} // namespace MapFixture
