#pragma once

#include "DiveDetails.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class CylinderTable;
class DataControl;
class DetailsFollower;
class LogbookUnits;

// The "Dive details" window: everything a dive holds beside the fields of
// the main window, for the dive the main window shows. Each value is
// written as soon as the diver leaves it (Enter, Tab, another box, another
// window), in one transaction with the rest of the dive's details; what is
// typed goes to the dive it was typed for even when the main window moves
// on first.
class DiveDetailsWindow : public QWidget
{
    Q_OBJECT

public:
    // metricUnits tells the units the main window shows.
    DiveDetailsWindow(DataControl& logbook, std::function<bool()> metricUnits,
                      QWidget* parent = nullptr);
    ~DiveDetailsWindow() override;

    // Shows the window beside its main window, or raises it.
    void showAndRaise();

    // Writes what is typed and differs from what is stored; a value that
    // cannot be taken is reported and stays in its box, the rest is written.
    // Returns whether everything typed was taken.
    bool writeTyped();

    QLineEdit* box(const QString& objectName) const;
    CylinderTable* cylinderTable() const { return m_cylinders; }
    QLabel* gasUseLine() const { return m_gasUse; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct TextValue;
    void buildForm();
    void showStored();
    void showGasUse();
    void showCountry(const DiveDetails& details);
    void setOnMap();
    DiveDetails typedDetails(QStringList* refusals) const;
    LogbookUnits units() const;

    std::unique_ptr<DetailsFollower> m_follower;
    std::function<bool()> m_metricUnits;
    QList<TextValue> m_values;
    QComboBox* m_rating = nullptr;
    QComboBox* m_trip = nullptr;
    CylinderTable* m_cylinders = nullptr;
    QPushButton* m_addCylinder = nullptr;
    QPushButton* m_removeCylinder = nullptr;
    QLabel* m_gasUse = nullptr;
    QLabel* m_country = nullptr;
    QPushButton* m_setOnMap = nullptr;
    QLabel* m_units = nullptr;
    QList<QWidget*> m_editors;
    DataControl& m_data;
    bool m_showing = false;
};

} // namespace orvane
