/*
 * Settles a form's scale and font size from a remembered line or by measuring. The constructor
 * digests the conditions, prepareWindow() looks them up, and fit() applies what was found or
 * measures at once. measure() replaces the outcome and writes it back. The form has to be built
 * between prepareWindow() and fit(), and m_remembered tells the later steps which way was taken.
 */
#include "FormFitting.h"

#include "FontFit.h"
#include "FormScale.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QWidget>

namespace orvane {

namespace {

// Raised whenever the fitting itself changes, so that nothing fitted the
// old way is taken for the new.
const QByteArray Version = "2";

void addText(QCryptographicHash& hash, const QString& text)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.constData()),
                                text.size() * qsizetype(sizeof(QChar))));
    // The separator keeps neighbouring texts apart: without it "ab" then "c" would give the same
    // digest as "a" then "bc".
    hash.addData("\x1f");
}

void addNumber(QCryptographicHash& hash, double number)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
}

} // namespace

// A window without an object name goes by its class name. Blanks become underscores because a
// blank separates the words of a memory line: "Main Form" is kept as "Main_Form".
FormFitting::FormFitting(QWidget* window, const QByteArray& design, QSize designedSize)
    : m_window(window)
    , m_designedSize(designedSize)
    , m_name(QString(window->objectName().isEmpty()
                         ? QString::fromLatin1(window->metaObject()->className())
                         : window->objectName())
                 .replace(QLatin1Char(' '), QLatin1Char('_')))
{
    // Called last, since conditions() reads m_window and m_designedSize.
    m_conditions = conditions(design);
}

QString FormFitting::memoryFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/orvane/form-fit");
}

// A change in one of these inputs gives another digest, so recall() passes over the old line and
// the form is measured anew. The hex form holds no blank or line break that could split the memory
// line.
QByteArray FormFitting::conditions(const QByteArray& design) const
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(Version);
    hash.addData(design);
    addText(hash, QString::fromLatin1(qVersion()));
    addText(hash, QApplication::font(m_window).toString());
    addText(hash, m_window->style()->name());
    const QScreen* screen
        = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        for (double number : {double(room.width()), double(room.height()),
                              screen->logicalDotsPerInch(), screen->devicePixelRatio()})
            addNumber(hash, number);
    }
    addNumber(hash, m_designedSize.width());
    addNumber(hash, m_designedSize.height());
    return hash.result().toHex();
}

void FormFitting::prepareWindow()
{
    m_remembered = recall();
    if (!m_remembered)
        return;
    QFont font = m_window->font();
    font.setPointSizeF(m_pointSize);
    m_window->setFont(font);
}

qreal FormFitting::fit(QWidget* form, const QWidget* menuBar)
{
    m_form = form;
    if (m_remembered) {
        // The form keeps the font its controls were made with; the window
        // and its menu bar go back to the desktop's.
        form->setFont(m_window->font());
        // Comes after the form has copied the window's font; the other way round the remembered
        // size would be lost.
        m_window->setFont(QFont());
    }
    m_extraHeight = menuBar ? menuBar->sizeHint().height() : 0;
    if (!m_remembered) {
        measure();
        return m_factor;
    }
    // Only the places are scaled here, as the form already carries the remembered font.
    FormScale::apply(form, m_designedSize, m_factor);
    return m_factor;
}

bool FormFitting::measure()
{
    if (!m_form)
        return false;
    // The scale comes before the font: fitToDesktop() puts the form back to the desktop's font
    // size, and fitForm() then works on the places that scaling gave.
    const qreal factor = FormScale::fitToDesktop(m_form, m_designedSize, m_extraHeight);
    const qreal pointSize = FontFit::fitForm(m_form);
    // Exact comparison holds for remembered values too, because remember() writes 17 significant
    // digits, enough for a double to come back unchanged.
    const bool changed = factor != m_factor || pointSize != m_pointSize;
    m_factor = factor;
    m_pointSize = pointSize;
    m_remembered = false;
    remember();
    return changed;
}

// The memory file holds a line "<form> <conditions> <factor> <point size>"
// for each form fitted.
bool FormFitting::recall()
{
    QFile file(memoryFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = m_name.toUtf8();
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().trimmed().split(' ');
        if (words.size() != 4 || words[0] != name || words[1] != m_conditions)
            continue;
        bool factorRead = false;
        bool sizeRead = false;
        const qreal factor = words[2].toDouble(&factorRead);
        const qreal pointSize = words[3].toDouble(&sizeRead);
        // A matching line with unusable numbers ends the search as if nothing were remembered, so
        // fit() measures and the line is replaced.
        if (!factorRead || !sizeRead || factor <= 0 || pointSize < FontFit::SmallestPointSize)
            return false;
        m_factor = factor;
        m_pointSize = pointSize;
        return true;
    }
    return false;
}

// Copies the other forms' lines and puts this form's new line last, which drops its line for
// earlier conditions.
void FormFitting::remember() const
{
    const QString path = memoryFile();
    const QByteArray name = m_name.toUtf8();
    const QByteArray line = name + ' ' + m_conditions + ' ' + QByteArray::number(m_factor, 'g', 17)
        + ' ' + QByteArray::number(m_pointSize, 'g', 17) + '\n';
    QByteArray kept;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        while (!old.atEnd()) {
            const QByteArray oldLine = old.readLine();
            if (oldLine == line)
                return; // known already
            // The blank belongs to the test: without it the name "Main" would also drop the line
            // of "MainForm".
            if (!oldLine.startsWith(name + ' '))
                kept += oldLine;
        }
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The old file stays whole until commit() succeeds, so a failed write loses no other form's
    // line.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(kept + line) < 0 || !file.commit())
        qWarning("The form's fit could not be kept in %s: %s", qPrintable(path),
                 qPrintable(file.errorString()));
}

} // namespace orvane
