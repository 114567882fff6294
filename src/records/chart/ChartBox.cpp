/*
 * Shows a dive profile as a chart and lets the diver redraw it in a dialog. The field's bytes in
 * m_stored are what gets written back, while m_profile is their parsed form for drawing, and
 * m_readable tells whether parsing worked. A change updates all three and sets m_pending, which
 * the next showFieldValue() clears. Painting goes through scene(), which gathers everything the
 * picture depends on.
 */
#include "ChartBox.h"

#include "ProfileEditorDialog.h"
#include "ProfileRenderer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QTimer>

namespace orvane {

namespace {

ChartBox::EditorHook& editorHook()
{
    // One hook shared by all chart boxes, made on first use; EditorHookForTesting sets it for a
    // while.
    static ChartBox::EditorHook hook;
    return hook;
}

} // namespace

ChartBox::ChartBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMinimumSize(160, 120);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(tr("Double-click to draw the dive profile"));
}

void ChartBox::setDepthUnitLabel(QLabel* label)
{
    m_depthUnitLabel = label;
    update();
}

QString ChartBox::depthUnit() const
{
    return m_depthUnitLabel ? m_depthUnitLabel->text() : QStringLiteral("M");
}

QString ChartBox::boundField() const
{
    // The spelling is part of the field's name as it is looked up, so it must not be tidied here
    // alone.
    return QStringLiteral("Dive Proffile");
}

void ChartBox::showFieldValue(const QVariant& value)
{
    m_pending = false;
    // A null array stands for Null and an empty one for an empty blob; pendingValue() relies on
    // the difference to give back the same.
    m_stored = value.isNull() ? QByteArray() : value.toByteArray();
    m_profile = DiveProfile();
    m_readable = true;
    if (!m_stored.isEmpty()) {
        // Anything unreadable stays in m_stored untouched, to be written back
        // as it came unless the diver draws a new profile.
        const auto profile = DiveProfile::parse(m_stored);
        m_readable = profile.has_value();
        if (profile)
            m_profile = *profile;
    }
    update();
}

QVariant ChartBox::pendingValue() const
{
    return m_stored.isNull() ? QVariant() : QVariant(m_stored);
}

void ChartBox::setRowAvailable(bool available)
{
    m_rowAvailable = available;
    update();
}

void ChartBox::ResetProfileChart()
{
    // Marks a change even when the profile was empty already, unlike setProfile(), which compares
    // the bytes first.
    m_profile = DiveProfile();
    m_stored = m_profile.serialize();
    m_readable = true;
    m_pending = true;
    update();
}

void ChartBox::CopyProfileChart()
{
    // Drawn from the stored bytes at a fixed size, so the copy does not depend on how large the
    // box is on screen.
    QGuiApplication::clipboard()->setImage(
        renderProfileImage(m_stored, QSize(CopyWidth, CopyHeight), depthUnit()));
}

void ChartBox::setProfile(const DiveProfile& profile)
{
    const QByteArray stored = profile.serialize();
    // The same bytes mean nothing to save, so the record is not marked as changed.
    if (stored == m_stored)
        return;
    m_stored = stored;
    m_profile = profile;
    m_readable = true;
    m_pending = true;
    update();
}

ChartBox::EditorHookForTesting::EditorHookForTesting(EditorHook hook)
    : ScopedTestHook(editorHook(), std::move(hook))
{
}

void ChartBox::openEditor()
{
    if (!m_rowAvailable)
        return;
    ProfileEditorDialog dialog(depthUnit(), this);
    // Kept as the measure for the change test below. For unreadable bytes it is an empty profile,
    // so accepting an empty drawing leaves those bytes in place.
    const DiveProfile shown = m_profile;
    dialog.setProfile(shown);
    if (!m_readable)
        dialog.guardUnreadableProfile();
    // The hook is captured by value, so the call does not depend on the shared one still being
    // set. With the dialog as context, the timer is dropped if the dialog goes first.
    if (const auto hook = editorHook()) {
        // Runs inside the dialog's own event loop, as the diver would act.
        QTimer::singleShot(0, &dialog, [hook, &dialog] { hook(dialog); });
    }
    // OK without a change keeps the stored bytes as they are, also those of
    // a profile that cannot be read.
    if (dialog.exec() == QDialog::Accepted && dialog.profile() != shown)
        setProfile(dialog.profile());
}

ChartScene ChartBox::scene() const
{
    ChartScene scene;
    scene.bounds = contentsRect();
    scene.devicePixelRatio = devicePixelRatioF();
    scene.depthUnit = depthUnit();
    // Without a row openEditor() returns at once, so the hint is left out.
    if (m_rowAvailable)
        scene.emptyHint = tr("Double-click to draw the dive profile");
    scene.readable = m_readable;
    scene.profile = m_profile;
    return scene;
}

void ChartBox::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // When the window first comes up its own paint comes first; a second
    // core draws the chart meanwhile.
    if (!m_shownBefore)
        m_drawnAhead.start(scene(), m_drawAheadWorker);
    m_shownBefore = true;
}

void ChartBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // The scene is built afresh, so the picture drawn ahead is asked for by what must be shown
    // now. A null image means there is none to use, and the chart is painted directly.
    const ChartScene now = scene();
    const QImage drawn = m_drawnAhead.take(now);
    if (!drawn.isNull())
        painter.drawImage(now.bounds.topLeft(), drawn);
    else
        now.paint(painter);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = contentsRect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void ChartBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        openEditor();
    else
        QFrame::mouseDoubleClickEvent(event);
}

void ChartBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter on the numeric keypad carries KeypadModifier, which is masked out so that it opens
        // the editor too. Ctrl+Enter and the like go to the base class.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            QFrame::keyPressEvent(event);
            return;
        }
        openEditor();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace orvane
