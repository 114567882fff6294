#pragma once

#include <QIODevice>

namespace orvane {

// Reads an XML file through, cutting every run of text between two tags to
// a bound: an XML parser holds a text node whole before it hands it on, so
// one enormous node (a hostile file, a damaged one) would otherwise take
// memory of its size, twice over. The cut is made where no character or
// entity is split, so the XML stays well-formed; what was left out is
// counted for the summary.
class BoundedTextDevice : public QIODevice
{
public:
    BoundedTextDevice(QIODevice* source, qint64 maxRun);

    bool isSequential() const override { return true; }
    // Bytes left out since the last call.
    qint64 takeLeftOut();
    // How far through the source, 0 to 1.
    double progress() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Whether the piece passes whole, its state noted without a look at
    // every tag; pass() otherwise, which cuts where needed (out may be in).
    bool skim(const char* in, qint64 size);
    qint64 pass(const char* in, qint64 size, char* out);
    void noteEntity(const char* text, qint64 size);

    QIODevice* m_source;
    qint64 m_maxRun;
    bool m_inTag = false;
    bool m_dropping = false;
    bool m_entityOpen = false;
    qint64 m_run = 0;
    qint64 m_leftOut = 0;
};

} // namespace orvane
