/*
 * Supplies the data of twelve ready-made dives and builds a depth profile as text from a dive's
 * greatest depth and its length. The two functions share no state and do not call each other:
 * sampleDives returns a fresh list of literal records, while profileText computes eight points
 * from its two arguments and prints them through decimal, one point to a line after a heading
 * line.
 */
#include "SampleDives.h"

#include <QStringList>

namespace {
// Gives the shortest form with at most ten significant digits, which hides binary rounding: 41 *
// 0.4 comes out as 16.4 even if its last binary digits are off, and 27 gets no trailing zeros. The
// decimal sign is a point whatever the default locale, so the text is the same on every machine.
QString decimal(double value)
{
    return QString::number(value, 'g', 10);
}
} // namespace

// Places the points by fixed formulas. For 24.5 m and 41 minutes the depths are 0 at minute 0,
// 24.5 at 3 and at 16.4, 14.75 at 24.6, 8 at 33, 5 at 36 and at 39, and 0 at 41. The times rise
// strictly only for dives longer than 20 minutes: at exactly 20, both 0.6 * 20 and 20 - 8 give 12.
// The shortest dive in sampleDives, 36 minutes, keeps 21.6 before 28.
QByteArray profileText(double maxDepth, double minutes)
{
    // Half the depth serves twice: the slow rise ends 2.5 m below it, and it limits the point
    // eight minutes before the end. That point lies at 8 m once the dive is 16 m or deeper; a 14 m
    // dive gives 7 m.
    const double half = maxDepth / 2;
    // Down, a while at depth, a slow rise, a safety stop at 5 m and up.
    const QList<QPair<double, double>> points = {
        {0, 0},
        {3, maxDepth},
        {minutes * 0.4, maxDepth},
        {minutes * 0.6, half + 2.5},
        {minutes - 8, qMin(half, 8.0)},
        {minutes - 5, 5},
        {minutes - 2, 5},
        {minutes, 0},
    };
    // The heading comes once, before the points. Each later line is time, a space and depth, for
    // example "16.4 24.5", and the last one also ends in a line break.
    QByteArray text = "orvane-profile 1\n";
    for (const auto& point : points)
        text += (decimal(point.first) + QLatin1Char(' ') + decimal(point.second)).toUtf8() + '\n';
    return text;
}

// Numbers run from 1 to 12 without a gap and dates never go backwards, so list order is dive
// order; a dive added at the end keeps both rules if its date is no earlier than the last.
QList<SampleDive> sampleDives()
{
    // Values are matched to SampleDive by position. Neighbours of the same type, such as site and
    // location or depth and minutes, can be swapped without a compile error, so a new entry has to
    // follow the order of the others. Dates are text in year-month-day form and links carry no
    // scheme. The compiler joins the pieces of a memo without a gap, so each piece but the last
    // ends in a space.
    return {
        {1, QStringLiteral("2024-03-16"), QStringLiteral("Anna Keller"),
         QStringLiteral("Blue Hole"), QStringLiteral("Dahab, Egypt"), QStringLiteral("Sunny"), 27,
         QStringLiteral("Salt"), 23, QStringLiteral("Calm"), QStringLiteral("Small"),
         QStringLiteral("Slow"), 24.5, 41, 0, QStringLiteral("photos.example.com/2024/blue-hole"),
         QStringLiteral("Checkout dive of the trip. Entered through the Bells and drifted along "
                        "the wall to the saddle. Visibility easily 30 m, a turtle at the exit.")},
        {2, QStringLiteral("2024-03-16"), QStringLiteral("Anna Keller"),
         QStringLiteral("The Canyon"), QStringLiteral("Dahab, Egypt"), QStringLiteral("Sunny"), 28,
         QStringLiteral("Salt"), 23, QStringLiteral("Calm"), QStringLiteral("Small"),
         QStringLiteral("Slow"), 28, 38, 95, QStringLiteral("photos.example.com/2024/canyon"),
         QStringLiteral("Swam over the coral garden to the crack and went down through it. "
                        "Glassfish everywhere inside. Watched the air closely at the bottom.")},
        {3, QStringLiteral("2024-03-18"), QStringLiteral("Tomas Novak"),
         QStringLiteral("SS Thistlegorm"), QStringLiteral("Red Sea, Egypt"),
         QStringLiteral("Clowdy"), 25, QStringLiteral("Salt"), 22, QStringLiteral("Choppy"),
         QStringLiteral("Medium"), QStringLiteral("Fast"), 30, 44, 0,
         QStringLiteral("photos.example.com/2024/thistlegorm"),
         QStringLiteral("Down the shot line against a strong current. Motorbikes and trucks in "
                        "hold two, the locomotive off the port side. Long safety stop on the "
                        "line.")},
        {4, QStringLiteral("2024-06-02"), QStringLiteral("Lena Brandt"),
         QStringLiteral("Fernsteinsee"), QStringLiteral("Tyrol, Austria"), QStringLiteral("Rainy"),
         14, QStringLiteral("Fresh"), 6, QStringLiteral("Calm"), QStringLiteral("Small"),
         QStringLiteral("Slow"), 12, 52, 0, QStringLiteral("photos.example.com/2024/fernstein"),
         QStringLiteral("Cold and clear lake dive in a drysuit. Sunken trees and a big pike "
                        "near the island. Hands numb after forty minutes.")},
        {5, QStringLiteral("2024-06-02"), QStringLiteral("Lena Brandt"),
         QStringLiteral("Samaranger See"), QStringLiteral("Tyrol, Austria"),
         QStringLiteral("Rainy"), 13, QStringLiteral("Fresh"), 7, QStringLiteral("Calm"),
         QStringLiteral("Small"), QStringLiteral("Slow"), 9.5, 46, 120,
         QStringLiteral("photos.example.com/2024/samarang"),
         QStringLiteral("Shallow meadow of water plants with trout hiding between them. "
                        "Practised hovering and trim for most of the dive.")},
        {6, QStringLiteral("2024-09-21"), QStringLiteral("Marco Rossi"),
         QStringLiteral("Secca della Colombara"), QStringLiteral("Ustica, Italy"),
         QStringLiteral("Sunny"), 26, QStringLiteral("Salt"), 24, QStringLiteral("Choppy"),
         QStringLiteral("Medium"), QStringLiteral("Fast"), 32, 45, 0,
         QStringLiteral("photos.example.com/2024/colombara"),
         QStringLiteral("Red gorgonians on the pinnacle from 25 m down. A school of barracuda "
                        "circled us on the ascent. The boat picked us up in a swell.")},
        {7, QStringLiteral("2024-09-22"), QStringLiteral("Marco Rossi"),
         QStringLiteral("Grotta dei Gamberi"), QStringLiteral("Ustica, Italy"),
         QStringLiteral("Sunny"), 27, QStringLiteral("Salt"), 24, QStringLiteral("Calm"),
         QStringLiteral("Small"), QStringLiteral("Slow"), 18, 50, 1440,
         QStringLiteral("photos.example.com/2024/gamberi"),
         QStringLiteral("Easy cave with hundreds of shrimps on the ceiling. Torch needed "
                        "inside. Octopus in a crack on the way back.")},
        {8, QStringLiteral("2025-01-11"), QStringLiteral("Sara Lindqvist"),
         QStringLiteral("Barracuda Point"), QStringLiteral("Sipadan, Malaysia"),
         QStringLiteral("Clowdy"), 30, QStringLiteral("Salt"), 29, QStringLiteral("Choppy"),
         QStringLiteral("Large"), QStringLiteral("Fast"), 22, 48, 0,
         QStringLiteral("photos.example.com/2025/barracuda-point"),
         QStringLiteral("The barracuda tornado was there right at the start. Grey reef sharks "
                        "on the plateau and turtles resting on every ledge.")},
        {9, QStringLiteral("2025-01-12"), QStringLiteral("Sara Lindqvist"),
         QStringLiteral("Hanging Gardens"), QStringLiteral("Sipadan, Malaysia"),
         QStringLiteral("Sunny"), 31, QStringLiteral("Salt"), 29, QStringLiteral("Calm"),
         QStringLiteral("Small"), QStringLiteral("Slow"), 19.5, 55, 85,
         QStringLiteral("photos.example.com/2025/hanging-gardens"),
         QStringLiteral("Gentle drift along soft corals under the overhangs. Bumphead "
                        "parrotfish passed twice. Longest dive of the trip.")},
        {10, QStringLiteral("2025-05-04"), QStringLiteral("Anna Keller"),
         QStringLiteral("Manta Point"), QStringLiteral("Nusa Penida, Indonesia"),
         QStringLiteral("Sunny"), 29, QStringLiteral("Salt"), 21, QStringLiteral("Rough"),
         QStringLiteral("Large"), QStringLiteral("Slow"), 14, 42, 0,
         QStringLiteral("photos.example.com/2025/manta-point"),
         QStringLiteral("Cold upwelling water and a rough ride out. Four mantas at the "
                        "cleaning station, one came within a metre.")},
        {11, QStringLiteral("2025-05-05"), QStringLiteral("Anna Keller"),
         QStringLiteral("Crystal Bay"), QStringLiteral("Nusa Penida, Indonesia"),
         QStringLiteral("Sunny"), 30, QStringLiteral("Salt"), 19, QStringLiteral("Calm"),
         QStringLiteral("Medium"), QStringLiteral("Fast"), 27, 40, 60,
         QStringLiteral("photos.example.com/2025/crystal-bay"),
         QStringLiteral("Hoped for a mola and saw none. Strong down current near the corner, "
                        "turned back early. Thermoclines down to 18 degrees.")},
        {12, QStringLiteral("2025-08-23"), QStringLiteral("Tomas Novak"),
         QStringLiteral("Stoney Cove"), QStringLiteral("Leicestershire, England"),
         QStringLiteral("Clowdy"), 19, QStringLiteral("Fresh"), 15, QStringLiteral("Calm"),
         QStringLiteral("Small"), QStringLiteral("Slow"), 21, 36, 0,
         QStringLiteral("photos.example.com/2025/stoney-cove"),
         QStringLiteral("Training dive to the Stanegarth tug and the Viscount fuselage. "
                        "Visibility about 5 m, perch around the wrecks.")},
    };
}
