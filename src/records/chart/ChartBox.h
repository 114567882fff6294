#pragma once

#include "BoundControl.h"
#include "ChartScene.h"
#include "DiveProfile.h"
#include "ScopedTestHook.h"

#include <QByteArray>
#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;

namespace orvane {

class ProfileEditorDialog;

// The dive profile chart box: shows the profile stored in the current row's
// "Dive Proffile" field and, on a double-click, opens the profile editor.
// It takes the keyboard focus in its tab position; Enter or Space then opens
// the editor too.
// A stored value it cannot read (damaged, from a newer version, a foreign
// object) is shown as unreadable and kept byte for byte until the diver
// draws a new profile.
class ChartBox : public QFrame, public BoundControl
{
    Q_OBJECT

public:
    explicit ChartBox(QWidget* parent = nullptr);

    // The label whose caption ("M", "Ft") names the depth unit; read at every
    // paint, so a change of units shows at once.
    void setDepthUnitLabel(QLabel* label);

    QString boundField() const override;
    void showFieldValue(const QVariant& value) override;
    bool hasPendingChange() const override { return m_pending; }
    QVariant pendingValue() const override;
    void setRowAvailable(bool available) override;

    // A fresh chart without points, which the row then stores.
    void ResetProfileChart();
    // Puts a 500 x 400 pixel picture of the chart on the clipboard; the chart
    // and the row stay as they are.
    void CopyProfileChart();

    // Puts a new profile into the box as the diver's change.
    void setProfile(const DiveProfile& profile);

    // What the row's field holds, or will hold once the pending change is
    // written; null for a Null field.
    QByteArray storedValue() const { return m_stored; }
    bool isReadable() const { return m_readable; }
    // The profile shown; empty when the stored value is unreadable.
    DiveProfile profile() const { return m_profile; }

    QString depthUnit() const;

    // The worker that draws the box's first picture, while the window is
    // first shown; it must outlive that show. Without one, a thread of its
    // own draws it.
    void setDrawAheadWorker(SerialWorker* worker) { m_drawAheadWorker = worker; }

    // Opens the profile editor as a double-click does.
    void openEditor();

    // Called with the editor once it is shown, before the diver acts: lets a
    // test fill it in and close it.
    using EditorHook = std::function<void(ProfileEditorDialog&)>;
    class EditorHookForTesting : public ScopedTestHook<EditorHook>
    {
    public:
        explicit EditorHookForTesting(EditorHook hook);
    };

    static constexpr int CopyWidth = 500;
    static constexpr int CopyHeight = 400;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ChartScene scene() const;

    QPointer<QLabel> m_depthUnitLabel;
    // The first paint after the box is first shown copies a picture drawn
    // on a worker meanwhile.
    ChartDrawnAhead m_drawnAhead;
    SerialWorker* m_drawAheadWorker = nullptr;
    bool m_shownBefore = false;
    QByteArray m_stored;
    DiveProfile m_profile;
    bool m_readable = true;
    bool m_pending = false;
    bool m_rowAvailable = true;
};

} // namespace orvane
