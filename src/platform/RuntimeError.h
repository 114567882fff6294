#pragma once

#include <QString>
#include <stdexcept>

namespace orvane {

// A numbered run-time error: the number tells callers what went wrong (3044 a
// logbook folder that does not exist, 76 a picture folder that does not exist,
// ...), the text tells the diver.
class RuntimeError : public std::runtime_error
{
public:
    RuntimeError(int number, const QString& text);

    int number() const noexcept { return m_number; }
    QString text() const { return m_text; }

private:
    int m_number;
    QString m_text;
};

// Error numbers shared by more than one library.
namespace Err {
constexpr int Overflow = 6;
constexpr int BadFileName = 52;
constexpr int FileNotFound = 53;
constexpr int TypeMismatch = 13;
constexpr int PathNotFound = 76;
constexpr int InvalidUseOfNull = 94;
constexpr int InvalidPicture = 481;
constexpr int NoCurrentRecord = 3021;
constexpr int InvalidDatabasePath = 3044;
} // namespace Err

} // namespace orvane
