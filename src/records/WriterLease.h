#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace orvane {

// The right to write one logbook, held for as long as a record set has it
// open. Releasing it is the destructor's job.
class WriterLease
{
public:
    virtual ~WriterLease() = default;
};

// Asked each time a record set opens a logbook. Returns a lease, or nothing
// with *refusal telling the diver why (another program writes the logbook);
// the record set then opens the logbook read-only.
using WriterLeaseSource
    = std::function<std::unique_ptr<WriterLease>(const QString& path, QString* refusal)>;

} // namespace orvane
