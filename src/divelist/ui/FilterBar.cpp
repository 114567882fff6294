/*
 * Builds five choice boxes and two depth boxes and turns what they hold into a ListFilter. A
 * choice box starts with its "any" entry alone; opening or focusing it runs fill(), which reads
 * the choices once and marks them as read until choicesChanged() clears the marks. A changed
 * choice or depth is announced by filterChanged(), which carries no values: filter() gives the
 * whole state. m_boxes and m_filled share one index, the number of the ListCache::Choice.
 */
#include "FilterBar.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace orvane {

namespace {

// A box that reads its choices when it is opened or takes the focus.
class ChoiceBox : public QComboBox
{
public:
    ChoiceBox(std::function<void()> fill, QWidget* parent)
        : QComboBox(parent)
        , m_fill(std::move(fill))
    {
    }
    void showPopup() override
    {
        m_fill();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        // The keyboard can change the choice without opening the popup, so the entries must be
        // there once the box has the focus.
        m_fill();
        QComboBox::focusInEvent(event);
    }

private:
    std::function<void()> m_fill;
};

// Reads the number as the locale writes it: "12,5" is 12.5 where the comma is the decimal sign.
// Empty or unreadable text gives no value, which differs from a limit of 0.
std::optional<double> depthIn(const QLineEdit* box)
{
    bool ok = false;
    const double value = QLocale().toDouble(box->text().trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

FilterBar::FilterBar(Choices choices, QWidget* parent)
    : QWidget(parent)
    , m_choices(std::move(choices))
    , m_minDepth(new QLineEdit(this))
    , m_maxDepth(new QLineEdit(this))
    , m_depthUnit(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // addBox() appends, so these calls must follow the order of ListCache::Choice, or lookups by
    // choice would reach the wrong box.
    layout->addWidget(addBox(ListCache::Choice::Trip, QStringLiteral("cboTrip"), tr("Any trip")));
    layout->addWidget(addBox(ListCache::Choice::Tag, QStringLiteral("cboTag"), tr("Any tag")));
    layout->addWidget(addBox(ListCache::Choice::Year, QStringLiteral("cboYear"), tr("Any year")));
    layout->addWidget(addBox(ListCache::Choice::Site, QStringLiteral("cboSite"), tr("Any site")));
    layout->addWidget(
        addBox(ListCache::Choice::Buddy, QStringLiteral("cboBuddy"), tr("Any buddy")));

    auto* depth = new QLabel(tr("Depth"), this);
    layout->addWidget(depth);
    for (QLineEdit* box : {m_minDepth, m_maxDepth}) {
        box->setValidator(new QDoubleValidator(0, 100000, 2, box));
        box->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) * 2);
        box->setClearButtonEnabled(true);
        // A typed depth counts on Enter or when the focus leaves, so the 3 of a half-typed 30 does
        // not filter.
        connect(box, &QLineEdit::editingFinished, this, &FilterBar::filterChanged);
        // Emptied with its clear button, a box stops limiting at once.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (text.isEmpty())
                emit filterChanged();
        });
    }
    m_minDepth->setObjectName(QStringLiteral("txtMinDepth"));
    m_minDepth->setPlaceholderText(tr("from"));
    m_maxDepth->setObjectName(QStringLiteral("txtMaxDepth"));
    m_maxDepth->setPlaceholderText(tr("to"));
    depth->setBuddy(m_minDepth);
    layout->addWidget(m_minDepth);
    layout->addWidget(m_maxDepth);
    layout->addWidget(m_depthUnit);
    layout->addStretch(1);
}

QComboBox* FilterBar::addBox(ListCache::Choice choice, const QString& name, const QString& any)
{
    auto* box = new ChoiceBox([this, choice] { fill(choice); }, this);
    box->setObjectName(name);
    // Added before the connection below, so building the bar emits no filterChanged(). The entry
    // keeps index 0, and an index above 0 means a choice was made.
    box->addItem(any);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(box, &QComboBox::currentIndexChanged, this, &FilterBar::filterChanged);
    m_boxes << box;
    m_filled << false;
    return box;
}

QComboBox* FilterBar::box(ListCache::Choice choice) const
{
    return m_boxes.value(int(choice));
}

void FilterBar::fill(ListCache::Choice choice)
{
    const int at = int(choice);
    if (m_filled[at])
        return;
    QComboBox* box = m_boxes[at];
    QStringList found;
    try {
        found = m_choices(choice);
    } catch (const RuntimeError& error) {
        // The mark stays unset and the box unchanged, so the next opening tries again.
        emit failed(error);
        return;
    }
    m_filled[at] = true;
    // The choice made stays, even when no dive has it any longer.
    const QString chosen = box->currentIndex() > 0 ? box->currentText() : QString();
    // Emptying and refilling moves the current index, which would emit filterChanged() though the
    // choice ends up the same. With "Reef" chosen and only "Wreck" found, the box ends as any,
    // "Wreck", "Reef", with "Reef" still current.
    const QSignalBlocker quiet(box);
    while (box->count() > 1)
        box->removeItem(1);
    box->addItems(found);
    if (!chosen.isEmpty()) {
        if (!found.contains(chosen))
            box->addItem(chosen);
        box->setCurrentText(chosen);
    }
}

void FilterBar::choicesChanged()
{
    for (bool& filled : m_filled)
        filled = false;
}

void FilterBar::setDepthUnit(const QString& unit)
{
    m_depthUnit->setText(unit);
}

ListFilter FilterBar::filter() const
{
    ListFilter filter;
    const auto chosen = [this](ListCache::Choice choice) {
        const QComboBox* box = m_boxes[int(choice)];
        return box->currentIndex() > 0 ? box->currentText() : QString();
    };
    filter.trip = chosen(ListCache::Choice::Trip);
    filter.tag = chosen(ListCache::Choice::Tag);
    // With no year chosen the text is empty and toInt() gives 0.
    filter.year = chosen(ListCache::Choice::Year).toInt();
    filter.site = chosen(ListCache::Choice::Site);
    filter.buddy = chosen(ListCache::Choice::Buddy);
    filter.minDepth = depthIn(m_minDepth);
    filter.maxDepth = depthIn(m_maxDepth);
    return filter;
}

} // namespace orvane
