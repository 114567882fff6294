#pragma once

#include "XmlDiveReader.h"

#include <QHash>

namespace orvane {

// Reads UDDF 2.x and 3.x, with or without the namespace, as dive computer
// apps and dive log programs write it: <datetime> or <date>/<time>, notes
// as <para> or <text>, buddies, sites and gases by <link ref>. Buddies,
// sites and gases are defined before the dives (as the format's producers
// write them); a link to a definition that comes later is listed as a value
// that could not be read.
class UddfReader : public XmlDiveReader
{
public:
    explicit UddfReader(QIODevice* device);

    bool next(ImportedDive* dive) override;
    QString formatName() const override { return QStringLiteral("UDDF"); }

    // Name and version of the program that wrote the file.
    QString generator() const { return m_generator; }

private:
    struct Site
    {
        QString name;
        QString location;
        QString gps;
        std::optional<double> density;
    };

    void readGenerator();
    void readOwnDetails();
    void readPerson(bool owner);
    void readSite();
    void readMix();
    void readDive(ImportedDive* dive);
    void readDiveElement(ImportedDive* dive);
    void readLink(ImportedDive* dive);
    void readDate(ImportedDive* dive);
    void readTime(ImportedDive* dive);
    QString readParts(QHash<QString, int>* parts);
    void readWaypoint(ImportedDive* dive, std::optional<double>* lowestSampleTemperature);
    void readTank(ImportedDive* dive);
    void readNotes(ImportedDive* dive);
    bool readFieldsParagraph(const QString& text, ImportedDive* dive);
    std::optional<double> readNumber(ImportedDive* dive, const QString& what);

    QString m_generator;
    QHash<QString, QString> m_buddies;
    QHash<QString, Site> m_sites;
    QHash<QString, QString> m_mixes;
    // Each mix's oxygen and helium fractions, by id.
    QHash<QString, QPair<std::optional<double>, std::optional<double>>> m_mixFractions;
    // Our own export's details of the dive being read, which hold every
    // value exactly.
    std::optional<DiveDetails> m_ownDetails;
    QHash<QString, QString> m_equipment;
};

} // namespace orvane
