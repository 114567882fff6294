#pragma once

#include "ListCache.h"
#include "ListFilter.h"
#include "RuntimeError.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace orvane {

// The list's filters beside the search box: trip, tag, year, site and buddy,
// each "any" or one of those the dives have, and a range of depths in the
// window's units. A box's choices are read from the list's slim copy when
// the diver opens it, never before, so that opening the list reads nothing
// it does not show.
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    // choices reads what a box offers; it may throw RuntimeError.
    using Choices = std::function<QStringList(ListCache::Choice)>;
    FilterBar(Choices choices, QWidget* parent = nullptr);

    ListFilter filter() const;
    // The depth boxes' unit: "m" or "ft".
    void setDepthUnit(const QString& unit);
    // The dives changed: each box reads its choices again when next opened.
    void choicesChanged();

    QComboBox* box(ListCache::Choice choice) const;
    QLineEdit* minDepthBox() const { return m_minDepth; }
    QLineEdit* maxDepthBox() const { return m_maxDepth; }

signals:
    void filterChanged();
    void failed(const orvane::RuntimeError& error);

private:
    QComboBox* addBox(ListCache::Choice choice, const QString& name, const QString& any);
    void fill(ListCache::Choice choice);

    Choices m_choices;
    QList<QComboBox*> m_boxes; // in ListCache::Choice order
    QList<bool> m_filled;
    QLineEdit* m_minDepth;
    QLineEdit* m_maxDepth;
    QLabel* m_depthUnit;
};

} // namespace orvane
