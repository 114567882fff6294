#pragma once

#include <QString>
#include <memory>

class QAction;
class QWidget;

namespace orvane {

class CommonDialog;
class DataControl;

// What a capability's commands need of the main window, and no more: a place
// in its menus, the record set, the units it shows, the notice line, and a
// home for what the commands keep.
class FeatureHost
{
public:
    enum class Menu { File, Tools };

    // Where an entry stands among the entries capabilities add to a menu:
    // after the window's own entries, in this order, whatever order the
    // install functions run in.
    enum class Place {
        // File menu
        Import,
        Export,
        Print,
        UndoDelete,
        FolderImport,
        // Tools menu
        DiveList,
        Statistics,
        Publish,
        DiveDetails,
        DiveMap,
    };

    // What a capability keeps for as long as the window lives. It goes
    // before the logbook does, so observers of the logbook can still take
    // themselves off it.
    class State
    {
    public:
        virtual ~State() = default;
    };

    // The window: the parent of a capability's windows and dialogs, and the
    // context of its connections.
    virtual QWidget& widget() = 0;
    virtual QAction* addMenuEntry(Menu menu, Place place, const QString& text) = 0;

    virtual DataControl& records() = 0;
    // The units the window shows ("M" or "Ft" on the depth label), which are
    // the units stored numbers are in.
    virtual bool showsMetricUnits() const = 0;
    // The web output folder Generate HTML and Publish write to.
    virtual QString webFolder() const = 0;
    // The file and folder dialog the window's own commands use, so that a
    // stand-in answers a capability's questions as it answers the window's.
    virtual CommonDialog& commonDialog() = 0;
    // File > Open, for a command that offers another logbook.
    virtual void openAnotherLogbook() = 0;

    // The notice line: says a failure without a modal dialog. A new notice
    // replaces the one shown.
    virtual void showNotice(const QString& text) = 0;
    virtual void clearNotice() = 0;
    virtual QString notice() const = 0;

    virtual void keep(std::unique_ptr<State> state) = 0;

protected:
    ~FeatureHost() = default;
};

} // namespace orvane
