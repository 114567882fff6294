#pragma once

#include <QLocale>
#include <QPageSize>

namespace orvane::PaperSize {

// Letter where the locale's country uses it (the Americas' Letter countries
// and the Philippines), A4 everywhere else.
QPageSize::PageSizeId forLocale(const QLocale& locale);

} // namespace orvane::PaperSize
