#pragma once

#include "TileSource.h"

#include <QDialog>

class QLineEdit;

namespace orvane {

// Where online map tiles come from, if anywhere: a URL template and the
// credit the service asks to be shown. An empty template keeps the map
// offline. OK saves; a template that is not a tile address is refused
// with the reason and stays to be mended.
class TileSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    TileSettingsDialog(const TileSource::Settings& settings, QWidget* parent = nullptr);

    void accept() override;

private:
    QLineEdit* m_url;
    QLineEdit* m_attribution;
};

} // namespace orvane
