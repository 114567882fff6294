#pragma once

// Drives one importer over fuzzed bytes: it reads dives or refuses the file
// with a RuntimeError, never crashes, and every dive it yields maps into a
// logbook row in both units.

#include "DiveMapper.h"
#include "DiveReader.h"
#include "FuzzCheck.h"
#include "LogbookUnits.h"
#include "RuntimeError.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvane {

using ReaderFactory = std::function<std::unique_ptr<DiveReader>(QIODevice*)>;

inline int fuzzImport(const uint8_t* data, size_t size, const ReaderFactory& makeReader)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        std::unique_ptr<DiveReader> reader = makeReader(&device);
        ImportedDive dive;
        // A bound on the dives a small input can describe keeps a reader
        // that never ends from hanging the fuzzer.
        for (int count = 0; count < 100000 && reader->next(&dive); ++count) {
            const double done = reader->progress();
            FUZZ_CHECK(done >= 0.0 && done <= 1.0);
            for (bool metric : {true, false})
                DiveMapper::toRow(dive, LogbookUnits(metric));
            dive = ImportedDive();
        }
    } catch (const RuntimeError&) {
        // A refused file is a fine answer.
    }
    return 0;
}

} // namespace orvane
