/*
 * Edits the details of one dive in a form that saves as the diver goes, with no save button.
 * DetailsFollower holds the stored dive: showStored fills the widgets from it, and a finished edit
 * runs writeTyped, which gathers the form through typedDetails, passes it to the follower and
 * refreshes the cylinders, country and gas use. Line edits are described by TextValue entries in
 * m_values, so loading and reading back are loops over one list. m_showing is raised while
 * showStored fills the widgets, and writeTyped does nothing during that time.
 */
#include "DiveDetailsWindow.h"

#include "CountryBorders.h"
#include "CylinderTable.h"
#include "DataControl.h"
#include "DetailsFollower.h"
#include "DetailsStore.h"
#include "DetailsText.h"
#include "ErrorReporter.h"
#include "GasUse.h"
#include "LogbookUnits.h"
#include "PlaceOnMapDialog.h"
#include "PositionText.h"
#include "RecordErrors.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvane {

using DetailsText::Quantity;

// One value of the form in a line edit: how it is shown and taken back.
struct DiveDetailsWindow::TextValue
{
    QLineEdit* box = nullptr;
    QLabel* label = nullptr;
    QString caption;
    // Empty for plain text, the tags, the time of entry and the duration, whose captions are shown
    // as they are.
    std::optional<Quantity> quantity; // for the unit in the caption
    std::function<QString(const DiveDetails&, const LogbookUnits&)> show;
    // Sets the value in typed from text; stored is what the logbook holds.
    std::function<void(DiveDetails& typed, const QString& text, const DiveDetails& stored,
                       const LogbookUnits& units)>
        take;
};

namespace {

using Value = std::optional<double> DiveDetails::*;
using Text = QString DiveDetails::*;

// The lambda copies its captures, because it is kept in m_values long after this call has
// returned.
auto showNumber(Value value, Quantity quantity)
{
    return [=](const DiveDetails& d, const LogbookUnits& units) {
        return DetailsText::show(d.*value, quantity, units);
    };
}

// The caption given here is the plain name used when a text is refused, without the & that marks
// the shortcut key in the form's own caption.
auto takeNumber(Value value, Quantity quantity, const QString& caption)
{
    return [=](DiveDetails& typed, const QString& text, const DiveDetails& stored,
               const LogbookUnits& units) {
        typed.*value = DetailsText::take(text, stored.*value, quantity, units, caption);
    };
}

// A latitude or longitude in any of the forms divers write ("8 16.2 S");
// a text left as it was shown keeps the stored value exactly.
auto takeCoordinate(Value value, PositionText::Axis axis)
{
    return [=](DiveDetails& typed, const QString& text, const DiveDetails& stored,
               const LogbookUnits& units) {
        // With nothing stored there is no shown text to compare with, and whatever is in the box
        // goes to the parser.
        if (stored.*value
            && text.trimmed() == DetailsText::show(stored.*value, Quantity::Degrees, units))
            typed.*value = stored.*value;
        else
            typed.*value = PositionText::takeCoordinate(text, axis);
    };
}

auto showText(Text value)
{
    return [=](const DiveDetails& d, const LogbookUnits&) { return d.*value; };
}

auto takeText(Text value)
{
    return [=](DiveDetails& typed, const QString& text, const DiveDetails&, const LogbookUnits&) {
        typed.*value = text.trimmed();
    };
}

} // namespace

DiveDetailsWindow::DiveDetailsWindow(DataControl& logbook, std::function<bool()> metricUnits,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_follower(std::make_unique<DetailsFollower>(logbook))
    , m_metricUnits(std::move(metricUnits))
    , m_data(logbook)
{
    setObjectName(QStringLiteral("frmDiveDetails"));
    setWindowTitle(tr("Dive details"));
    resize(760, 560);
    buildForm();

    // Both handlers use the widgets, so the form has to be built before they are set. The call to
    // showStored below then fills it for the first time.
    m_follower->setPendingWriter([this] { writeTyped(); });
    m_follower->setLoadedHandler([this] { showStored(); });
    showStored();
}

// Defined here, where DetailsFollower is a complete type, as its unique_ptr needs in order to
// delete it.
DiveDetailsWindow::~DiveDetailsWindow() = default;

// Asks afresh on each call, so a change of units takes effect at the next showing. Without a
// function to ask, the units are metric.
LogbookUnits DiveDetailsWindow::units() const
{
    return LogbookUnits(m_metricUnits ? m_metricUnits() : true);
}

void DiveDetailsWindow::buildForm()
{
    auto* form = new QFormLayout;
    // Adds a row to the form and its entry to m_values and m_editors, so a new value needs just
    // one call here to be shown, read back, and enabled or disabled with the others. The object
    // name is also the key that box() searches by.
    const auto addValue = [&](const char* name, const QString& caption,
                              std::optional<Quantity> quantity, auto show, auto take) {
        TextValue value;
        value.box = new QLineEdit(this);
        value.box->setObjectName(QString::fromLatin1(name));
        value.label = new QLabel(this);
        value.label->setBuddy(value.box);
        value.caption = caption;
        value.quantity = quantity;
        value.show = show;
        value.take = take;
        form->addRow(value.label, value.box);
        // Fires when the diver presses Enter or leaves the box, not at each keystroke, so a
        // half-typed number is not refused.
        connect(value.box, &QLineEdit::editingFinished, this, [this] { writeTyped(); });
        m_editors << value.box;
        m_values << value;
    };
    addValue("txtEntryTime", tr("&Time of entry"), std::nullopt, showText(&DiveDetails::entryTime),
             [](DiveDetails& typed, const QString& text, const DiveDetails&, const LogbookUnits&) {
                 typed.entryTime = DetailsText::takeTimeOfDay(text, tr("Time of entry"));
             });
    addValue(
        "txtDuration", tr("D&uration (min:s)"), std::nullopt,
        [](const DiveDetails& d, const LogbookUnits&) {
            return DetailsText::showDuration(d.durationSeconds);
        },
        [](DiveDetails& typed, const QString& text, const DiveDetails&, const LogbookUnits&) {
            typed.durationSeconds = DetailsText::takeDuration(text, tr("Duration"));
        });
    addValue("txtMeanDepth", tr("&Mean depth"), Quantity::Depth,
             showNumber(&DiveDetails::meanDepth, Quantity::Depth),
             takeNumber(&DiveDetails::meanDepth, Quantity::Depth, tr("Mean depth")));
    addValue("txtLatitude", tr("L&atitude"), Quantity::Degrees,
             showNumber(&DiveDetails::latitude, Quantity::Degrees),
             takeCoordinate(&DiveDetails::latitude, PositionText::Axis::Latitude));
    addValue("txtLongitude", tr("L&ongitude"), Quantity::Degrees,
             showNumber(&DiveDetails::longitude, Quantity::Degrees),
             takeCoordinate(&DiveDetails::longitude, PositionText::Axis::Longitude));
    // The country is worked out from the position, so the label is no editor and stays out of
    // m_editors.
    m_country = new QLabel(this);
    m_country->setObjectName(QStringLiteral("lblCountry"));
    m_setOnMap = new QPushButton(tr("Set o&n map..."), this);
    m_setOnMap->setObjectName(QStringLiteral("cmdSetOnMap"));
    connect(m_setOnMap, &QPushButton::clicked, this, &DiveDetailsWindow::setOnMap);
    m_editors << m_setOnMap;
    auto* place = new QHBoxLayout;
    place->addWidget(m_country, 1);
    place->addWidget(m_setOnMap);
    form->addRow(tr("Country"), place);
    addValue("txtComputerModel", tr("&Computer"), std::nullopt,
             showText(&DiveDetails::computerModel), takeText(&DiveDetails::computerModel));
    addValue("txtComputerSerial", tr("&Serial number"), std::nullopt,
             showText(&DiveDetails::computerSerial), takeText(&DiveDetails::computerSerial));
    addValue("txtSuit", tr("S&uit"), std::nullopt, showText(&DiveDetails::suit),
             takeText(&DiveDetails::suit));
    addValue("txtWeight", tr("&Weight"), Quantity::Mass,
             showNumber(&DiveDetails::weight, Quantity::Mass),
             takeNumber(&DiveDetails::weight, Quantity::Mass, tr("Weight")));
    addValue("txtVisibility", tr("&Visibility"), Quantity::Depth,
             showNumber(&DiveDetails::visibility, Quantity::Depth),
             takeNumber(&DiveDetails::visibility, Quantity::Depth, tr("Visibility")));
    addValue(
        "txtTags", tr("Ta&gs"), std::nullopt,
        [](const DiveDetails& d, const LogbookUnits&) { return DetailsText::showTags(d.tags); },
        [](DiveDetails& typed, const QString& text, const DiveDetails&, const LogbookUnits&) {
            typed.tags = DetailsText::takeTags(text);
        });

    m_rating = new QComboBox(this);
    m_rating->setObjectName(QStringLiteral("cmbRating"));
    // The blank entry at index 0 means no rating, which differs from a rating of 0. A rating
    // therefore sits one index higher: 3 stars are at index 4.
    m_rating->addItem(QString());
    for (int stars = 0; stars <= 5; ++stars)
        m_rating->addItem(QString::number(stars));
    auto* ratingLabel = new QLabel(tr("&Rating"), this);
    ratingLabel->setBuddy(m_rating);
    form->addRow(ratingLabel, m_rating);
    // This signal also fires when showStored sets the index, which must not write the dive back.
    connect(m_rating, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            writeTyped();
    });

    m_trip = new QComboBox(this);
    m_trip->setObjectName(QStringLiteral("cmbTrip"));
    m_trip->setEditable(true);
    // A typed name is not added to the list by the box itself; showStored fills the list from the
    // logbook.
    m_trip->setInsertPolicy(QComboBox::NoInsert);
    auto* tripLabel = new QLabel(tr("Tri&p"), this);
    tripLabel->setBuddy(m_trip);
    form->addRow(tripLabel, m_trip);
    connect(m_trip->lineEdit(), &QLineEdit::editingFinished, this, [this] { writeTyped(); });
    // Picking from the list need not end the editing of the text, so it has a signal of its own.
    // activated comes only from the diver's choice, never from setCurrentIndex in code.
    connect(m_trip, &QComboBox::activated, this, [this] { writeTyped(); });
    m_editors << m_rating << m_trip;

    m_cylinders = new CylinderTable(this);
    connect(m_cylinders, &CylinderTable::edited, this, [this] { writeTyped(); });
    m_addCylinder = new QPushButton(tr("&Add cylinder"), this);
    m_addCylinder->setObjectName(QStringLiteral("cmdAddCylinder"));
    m_removeCylinder = new QPushButton(tr("R&emove cylinder"), this);
    m_removeCylinder->setObjectName(QStringLiteral("cmdRemoveCylinder"));
    // The buttons need no call to writeTyped: the table emits edited() after adding or removing a
    // row, and that is connected above.
    connect(m_addCylinder, &QPushButton::clicked, m_cylinders, &CylinderTable::addCylinder);
    connect(m_removeCylinder, &QPushButton::clicked, m_cylinders,
            &CylinderTable::removeCurrentCylinder);
    m_editors << m_cylinders << m_addCylinder << m_removeCylinder;

    m_gasUse = new QLabel(this);
    m_gasUse->setObjectName(QStringLiteral("lblGasUse"));
    m_gasUse->setWordWrap(true);
    m_gasUse->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addCylinder);
    buttons->addWidget(m_removeCylinder);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Cylinders"), this));
    layout->addWidget(m_cylinders, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_gasUse);

    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Closing goes through closeEvent, so Escape saves what was typed and does not discard it.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Gives null for a name that buildForm did not use. setOnMap uses the result unchecked, so the
// names there must match those in buildForm.
QLineEdit* DiveDetailsWindow::box(const QString& objectName) const
{
    for (const TextValue& value : m_values) {
        if (value.box->objectName() == objectName)
            return value.box;
    }
    return nullptr;
}

void DiveDetailsWindow::showStored()
{
    // Setting the rating below fires its change signal. Without the flag, the half-filled form
    // would be written over the stored dive.
    m_showing = true;
    const LogbookUnits shownUnits = units();
    const DiveDetails& stored = m_follower->stored();
    const bool writable = m_follower->canWrite();
    for (TextValue& value : m_values) {
        // Numbers carry the unit now in use in their caption, as in "Weight (kg)". Degrees are
        // left out, being the same in either system.
        value.label->setText(value.quantity && *value.quantity != Quantity::Degrees
                                 ? QStringLiteral("%1 (%2)").arg(
                                     value.caption, DetailsText::unit(*value.quantity, shownUnits))
                                 : value.caption);
        value.box->setText(value.show(stored, shownUnits));
        // Setting a text leaves the cursor at its end; moving it back lets a long text show its
        // beginning.
        value.box->setCursorPosition(0);
    }
    m_rating->setCurrentIndex(stored.rating ? *stored.rating + 1 : 0);
    // Clearing also empties the edit line, so the dive's own trip is set after the list is filled.
    // If reading the names fails, only the suggestions are lost and the trip is still shown.
    m_trip->clear();
    if (m_data.isOpen()) {
        try {
            QStringList trips;
            m_data.readBeside([&](sqlite3* db) { trips = DetailsStore::tripNames(db); });
            m_trip->addItems(trips);
        } catch (const RuntimeError& error) {
            qWarning("Reading the trips: %s", error.what());
        }
    }
    m_trip->setCurrentText(stored.trip);
    m_cylinders->showCylinders(stored.cylinders, shownUnits);
    showCountry(stored);
    for (QWidget* editor : std::as_const(m_editors))
        editor->setEnabled(writable);
    m_showing = false;
    // Has to follow showCylinders, which leaves the gas use cells blank.
    showGasUse();
}

void DiveDetailsWindow::showGasUse()
{
    const DiveDetails& stored = m_follower->stored();
    const LogbookUnits shownUnits = units();
    const std::optional<double> profileMean = m_follower->profileMeanDepth(shownUnits.isMetric());
    // A placeholder is visible only while the box is empty, so the profile's depth appears when no
    // mean depth is stored, which is also when the calculation below uses it.
    if (QLineEdit* mean = box(QStringLiteral("txtMeanDepth")))
        mean->setPlaceholderText(
            profileMean ? tr("%1 from the profile")
                              .arg(DetailsText::show(profileMean, Quantity::Depth, shownUnits))
                        : QString());
    // The duration recorded in the details goes first; the one from the dive table fills in when
    // it is empty.
    const std::optional<double> seconds = stored.durationSeconds
        ? std::optional<double>(double(*stored.durationSeconds))
        : m_follower->tableDurationSeconds();
    const GasUse use(stored.cylinders, seconds, stored.meanDepth ? stored.meanDepth : profileMean);
    QStringList figures;
    QStringList workings;
    for (const GasUse::Figure& figure : use.cylinders()) {
        // A cylinder without a figure gets an empty cell here, while its tooltip says what is
        // missing.
        figures << use.rateText(figure, shownUnits);
        workings << use.working(figure, shownUnits);
    }
    m_cylinders->showGasUse(figures, workings);
    // With no dive the label is empty. With a dive but no figure it gives the reason, for example
    // "SAC: needs the mean depth".
    m_gasUse->setText(m_follower->rowId() > 0
                          ? tr("SAC: %1").arg(use.working(use.dive(), shownUnits))
                          : QString());
}

// Collects what the form holds and appends one message to refusals for each value that could not
// be read, so the diver hears of them together. refusals must point to a list.
DiveDetails DiveDetailsWindow::typedDetails(QStringList* refusals) const
{
    const LogbookUnits shownUnits = units();
    const DiveDetails& stored = m_follower->stored();
    // Starting from the stored dive means that a refused value keeps what the logbook had: the
    // exception leaves take before anything is assigned.
    DiveDetails typed = stored;
    for (const TextValue& value : m_values) {
        try {
            value.take(typed, value.box->text(), stored, shownUnits);
        } catch (const RuntimeError& error) {
            *refusals << error.text();
        }
    }
    const int rating = m_rating->currentIndex();
    // Undoes the shift of one from the list: index 4 is a rating of 3, and 0 or -1 is no rating.
    typed.rating = rating > 0 ? std::optional<int>(rating - 1) : std::nullopt;
    typed.trip = m_trip->currentText().trimmed();
    // The cylinders are taken together or not at all: one refused cell keeps the whole stored
    // list, other changed cells included.
    try {
        typed.cylinders = m_cylinders->cylinders(shownUnits);
    } catch (const RuntimeError& error) {
        *refusals << error.text();
    }
    return typed;
}

// Saves the form and tells whether it went through without a refusal or failure. It also returns
// true when there was nothing to do, because the form is being filled or the dive cannot be
// written, so true does not prove that a write took place.
bool DiveDetailsWindow::writeTyped()
{
    if (m_showing || !m_follower->canWrite())
        return true;
    QStringList refusals;
    const DiveDetails typed = typedDetails(&refusals);
    // Runs even when some values were refused, so one bad number does not hold back the good ones.
    // The refusals are reported afterwards, in a single message.
    const bool written = ErrorReporter::guarded(this, [&] { m_follower->write(typed); });
    if (!refusals.isEmpty())
        ErrorReporter::report(this, RecordErrors::ConversionRefused, refusals.join(u'\n'));
    // Leaving here skips the refresh, so a refused cell keeps the diver's text for correction.
    if (!written || !refusals.isEmpty())
        return false;
    // What was taken is shown as stored (units, rounding); boxes the diver
    // is still in keep their text until they are left.
    if (!m_cylinders->isEditingCell())
        m_cylinders->showCylinders(typed.cylinders, units());
    showCountry(typed);
    // Reads the follower's stored dive and not typed, so it belongs after the write. It also
    // refills the gas use cells that showCylinders may just have blanked.
    showGasUse();
    return true;
}

// Needs both coordinates; with one alone the label is empty. An error in the lookup is shown in
// the label itself, so it does not interrupt the diver with a message box.
void DiveDetailsWindow::showCountry(const DiveDetails& details)
{
    QString country;
    if (details.hasPosition()) {
        try {
            country = CountryBorders::shipped().describe({*details.latitude, *details.longitude});
        } catch (const RuntimeError& error) {
            country = error.text();
        }
    }
    m_country->setText(country);
}

void DiveDetailsWindow::setOnMap()
{
    // Saves first, so the map opens at the coordinates just typed. If something was refused, the
    // map stays closed until it is put right.
    if (!writeTyped())
        return;
    const DiveDetails& stored = m_follower->stored();
    std::optional<GeoPoint> current;
    if (stored.hasPosition())
        current = GeoPoint{*stored.latitude, *stored.longitude};
    auto* dialog = new PlaceOnMapDialog(QString(), current, this);
    // The dialog deletes itself once closed. That deletion waits for the event loop, so the
    // handler below can still read the chosen place.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Noted now and copied into the handler, to be compared with the dive shown when the map is
    // accepted.
    const qint64 rowId = m_follower->rowId();
    connect(dialog, &QDialog::accepted, this, [this, dialog, rowId] {
        // The main window may have moved on while the map was open.
        if (m_follower->rowId() != rowId)
            return;
        const LogbookUnits shownUnits = units();
        // The place goes through the boxes, so it is read and saved in the same way as typed
        // coordinates.
        box(QStringLiteral("txtLatitude"))
            ->setText(DetailsText::show(dialog->chosen().latitude, Quantity::Degrees, shownUnits));
        box(QStringLiteral("txtLongitude"))
            ->setText(DetailsText::show(dialog->chosen().longitude, Quantity::Degrees, shownUnits));
        // setText does not fire editingFinished, so the write has to be called for here.
        writeTyped();
    });
    // Returns at once without waiting for an answer, which is why the result is handled in the
    // connection above.
    dialog->open();
}

void DiveDetailsWindow::showAndRaise()
{
    // Places the window only when it is hidden, so one that is already open stays where the diver
    // put it.
    if (!isVisible() && parentWidget()) {
        // Beside the main window, on its right where the screen allows.
        const QRect main = parentWidget()->frameGeometry();
        move(main.topRight() + QPoint(8, 0));
    }
    show();
    raise();
    activateWindow();
}

void DiveDetailsWindow::showEvent(QShowEvent* event)
{
    // The units may have changed while the window was hidden.
    showStored();
    QWidget::showEvent(event);
}

void DiveDetailsWindow::closeEvent(QCloseEvent* event)
{
    // The box being typed in may not have lost focus yet, so its text is saved here. The result is
    // not looked at: the window closes even if a value was refused.
    writeTyped();
    QWidget::closeEvent(event);
}

} // namespace orvane
