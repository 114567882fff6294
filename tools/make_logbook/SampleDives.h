#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A dozen dives that show what a filled logbook looks like.
struct SampleDive
{
    double number;
    QString date; // YYYY-MM-DD
    QString buddy;
    QString site;
    QString location;
    QString weather;
    double outsideTemperature;
    QString water;
    double waterTemperature;
    QString surface;
    QString surf;
    QString current;
    double depth;
    double time;
    double surfaceInterval;
    QString linkToPictures;
    QString memo;
};

QList<SampleDive> sampleDives();

// The stored profile of a dive: a header line, then "<minutes> <depth>" per
// point with "." decimals, every line ending in LF.
QByteArray profileText(double maxDepth, double minutes);
