#pragma once

#include "DiveSites.h"
#include "RuntimeError.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

class QThread;

namespace orvane {

// Reads a logbook's sites on a thread of its own, through a read-only
// connection of its own, so that a window shows at once and fills its pins
// when they are there. The dive list's slim copy is read instead of the
// logbook when it is current: the same sites from far fewer pages. Asking again while a reading
// runs reads once more when it ends: only the sites of the latest request are handed over.
class SiteReader : public QObject
{
    Q_OBJECT

public:
    explicit SiteReader(QObject* parent = nullptr);
    // Stops a reading under way and waits for its thread.
    ~SiteReader() override;

    void read(const QString& logbookPath);
    // Whether sites were asked for and are not handed over yet.
    bool isReading() const { return m_thread != nullptr; }

    // While one lives, readings wait before they start (a test holds them to
    // see the window without its pins); letting go starts them.
    class HoldForTesting
    {
    public:
        HoldForTesting();
        ~HoldForTesting();
        HoldForTesting(const HoldForTesting&) = delete;
        HoldForTesting& operator=(const HoldForTesting&) = delete;
    };

signals:
    void sitesRead(const std::vector<orvane::DiveSite>& sites);
    void failed(const orvane::RuntimeError& error);

private:
    void start();
    void finished();

    QString m_path;
    QThread* m_thread = nullptr;
    bool m_again = false;
    std::shared_ptr<std::atomic_bool> m_cancel;
    std::shared_ptr<std::vector<DiveSite>> m_sites;
    std::shared_ptr<std::unique_ptr<RuntimeError>> m_failure;
};

} // namespace orvane
