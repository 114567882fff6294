#pragma once

#include "AppFixture.h"
#include "DetailsFixture.h"
#include "LogbookPublisher.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A program folder with the shipped template and pictures, a logbook and an
// output folder, plus what the tests ask of a published site.
class PublishFixture : public AppFixture
{
public:
    PublishFixture();

    QString outputFolder() const { return programFolder() + QStringLiteral("/site/"); }
    orvane::PublishRequest request() const;
    orvane::PublishResult publish() const;

    // Dives 1..count on consecutive days, every field filled, with a profile.
    static QList<QVariantMap> dives(int count);

    // Gives the dive at rowId these details, as the details window writes them.
    // Two cylinders and a position, with gas use worked out by hand:
    // 11.1 l x 150 bar and 3 l x 50 bar over 45 min at a mean 15 m.
    static orvane::DiveDetails twoCylinders();
    // A logbook of dives 1..count like dives(), made in one statement.
    static void createManyDives(const QString& logbook, int count);
    // The pages of dives in the output folder.
    QStringList pagesPresent() const;

    QString read(const QString& name) const;
    bool exists(const QString& name) const;
    // The hrefs of index.html's dive links, newest first, decoded.
    QStringList indexLinks() const;
    // Every file of the output folder with its time of last change.
    QMap<QString, QDateTime> fileTimes() const;
    // Sets every file's time of last change well into the past, so a rewrite
    // shows however quickly it follows.
    void ageFiles() const;
};
