#pragma once

#include <QByteArray>
#include <QString>

// Logbooks of realistic dives for the benchmarks: every field filled, a memo
// of a few hundred characters and a drawn profile of about 1.5 KB. Each size
// is written once per run, into a temporary folder, in one transaction.
namespace BenchLogbook {

QString path(int dives);

// A new logbook of this name in folder() with no dives, replacing one
// left by an earlier run.
QString empty(const QString& name);

// The folder the logbooks live in, for a benchmark's other files.
QString folder();

// A drawn profile of about 1.5 KB in the stored form.
QByteArray profile(int dive);

} // namespace BenchLogbook
