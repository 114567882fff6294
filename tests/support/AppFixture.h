#pragma once

#include "ErrorReporter.h"
#include "ProgramFolder.h"
#include "TestConfig.h"
#include "TestLogbook.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;
class frmOrvane;
namespace orvane {
class CommonDialogStandIn;
}

// A program folder of the test's own (logbook, background picture, web
// template), a fresh configuration folder, a scripted file dialog and a
// collector for the messages the window would show.
class AppFixture
{
public:
    AppFixture();
    ~AppFixture();

    QString programFolder() const { return m_programFolder.path(); }
    QString logbookPath() const { return programFolder() + QStringLiteral("/orvane.mdb"); }

    // One column of every row, in table order, read with plain SQLite.
    static QVariantList column(const QString& path, const QString& field);
    static QVariant value(const QString& path, qint64 rowid, const QString& field);

    static void writePicture(const QString& path);

    // The captions of the depth, outside and water temperature unit labels.
    static QStringList unitCaptions(frmOrvane& window);
    static QStringList metricCaptions();
    static QStringList imperialCaptions();
    void writeSetting(const QString& name, const QString& kind, const QVariant& value);
    QVariant readSetting(const QString& name, const QString& kind);

    // A window built and loaded the way the program starts.
    std::unique_ptr<frmOrvane> startWindow();

    orvane::CommonDialogStandIn& dialogs() { return *m_dialogs; }
    QList<QPair<int, QString>> errors;

private:
    TestConfig m_config;
    QTemporaryDir m_programFolder;
    std::unique_ptr<orvane::CommonDialogStandIn> m_dialogs;
    orvane::ProgramFolder::PathForTesting m_programPath;
    orvane::ErrorReporter::SinkForTesting m_errorSink;
};

// Runs `act` on the modal window once it is up, while `open` blocks.
void whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act);
