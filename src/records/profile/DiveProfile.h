#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace orvane {

// One point of a dive profile: minutes since the start of the dive and the
// depth reached then, in whatever unit the logbook uses.
struct ProfilePoint
{
    double minutes = 0.0;
    double depth = 0.0;

    friend bool operator==(const ProfilePoint& a, const ProfilePoint& b)
    {
        return a.minutes == b.minutes && a.depth == b.depth;
    }
    friend bool operator!=(const ProfilePoint& a, const ProfilePoint& b) { return !(a == b); }
};

// A dive profile: points in time order. Values are never negative; points
// with equal times keep the order in which they were added.
//
// Stored form (see docs/profile-format.md): the line "orvane-profile 1",
// then one line "<minutes> <depth>" per point, LF line ends, final LF.
class DiveProfile
{
public:
    DiveProfile() = default;
    explicit DiveProfile(const QList<ProfilePoint>& points);

    const QList<ProfilePoint>& points() const { return m_points; }
    int size() const { return static_cast<int>(m_points.size()); }
    bool isEmpty() const { return m_points.isEmpty(); }

    // Inserts after any points of the same time; returns the new index.
    int insertPoint(ProfilePoint point);
    // Moves a point, keeping it between its neighbours' times so the order
    // (and the index) stays.
    void movePoint(int index, ProfilePoint point);
    void removePoint(int index);

    double duration() const;
    double maxDepth() const;

    QByteArray serialize() const;

    // The profile held by a stored value, or nothing when the value is not a
    // profile this version can read (damaged, newer, foreign).
    static std::optional<DiveProfile> parse(const QByteArray& stored);

    // The stored form of a profile without points.
    static QByteArray emptyStoredForm();

    friend bool operator==(const DiveProfile& a, const DiveProfile& b)
    {
        return a.m_points == b.m_points;
    }
    friend bool operator!=(const DiveProfile& a, const DiveProfile& b) { return !(a == b); }

private:
    QList<ProfilePoint> m_points;
};

} // namespace orvane
