#pragma once

#include "PagePlaceholders.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// A program folder with its "Orvane Web" template folder and an output
// folder, in a temporary folder of their own.
class WebFixture
{
public:
    WebFixture();

    bool isValid() const { return m_root.isValid(); }
    QString programFolder() const { return m_root.path() + QStringLiteral("/program"); }
    QString templateFolder() const { return programFolder() + QStringLiteral("/Orvane Web/"); }
    QString outputFolder() const { return m_root.path() + QStringLiteral("/out/"); }

    void writeTemplate(const QString& text) const;
    // The shipped template from the source tree.
    void installShippedTemplate() const;
    // Distinct bytes per image, so a copy can be told from its source.
    static QByteArray backgroundBytes() { return QByteArrayLiteral("GIF89a background"); }
    static QByteArray titleBytes() { return QByteArrayLiteral("GIF89a title"); }

    static QByteArray readFile(const QString& fileName);
    static void writeFile(const QString& fileName, const QByteArray& bytes);

private:
    QTemporaryDir m_root;
};

// One dive's fields, looked up without regard to case as the store does.
class FixtureDive
{
public:
    FixtureDive& set(const QString& fieldName, const QVariant& value);
    QVariant value(const QString& fieldName) const;
    orvane::FieldValueSource source() const;

    // Dive 12 with every field set and nothing unusual.
    static FixtureDive ordinary();

private:
    QMap<QString, QVariant> m_fields; // by lower-case name
};
