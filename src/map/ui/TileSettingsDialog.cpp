/*
 * Edits the address template and credit of the online tiles. The fields start with the settings
 * passed in, and accept() stores them through TileSource::save, closing the dialog only when that
 * went through. Whoever opened it learns of the new settings from the accepted signal and loads
 * them itself.
 */
#include "TileSettingsDialog.h"

#include "ErrorReporter.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvane {

TileSettingsDialog::TileSettingsDialog(const TileSource::Settings& settings, QWidget* parent)
    : QDialog(parent)
    , m_url(new QLineEdit(settings.urlTemplate, this))
    , m_attribution(new QLineEdit(settings.attribution, this))
{
    setObjectName(QStringLiteral("dlgMapTiles"));
    setWindowTitle(tr("Online map tiles"));
    m_url->setObjectName(QStringLiteral("txtTileUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://tile.example.org/{z}/{x}/{y}.png"));
    m_attribution->setObjectName(QStringLiteral("txtTileAttribution"));
    m_attribution->setPlaceholderText(tr("The credit the tile service asks for"));

    auto* note = new QLabel(
        tr("The map is drawn offline. With a tile address, tiles are also fetched from that "
           "service while the map is open, and kept for later use without a network. Leave "
           "the address empty to stay offline."),
        this);
    note->setWordWrap(true);

    auto* form = new QFormLayout;
    // The ampersand makes Alt+A jump to the field, as the form ties each label to its widget.
    form->addRow(tr("Tile &address"), m_url);
    form->addRow(tr("&Credit shown"), m_attribution);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Taken after the layout is filled, so the height fits the contents while the width leaves
    // room for a long address.
    resize(560, sizeHint().height());
}

void TileSettingsDialog::accept()
{
    // A rejected template or a failed write leaves the dialog open with the text as typed, ready
    // to be corrected.
    const bool saved = ErrorReporter::guarded(this, [&] {
        TileSource::save({m_url->text(), m_attribution->text()});
    });
    if (saved)
        QDialog::accept();
}

} // namespace orvane
