#pragma once

#include <QObject>
#include <QVariant>

class QPrinter;

// The viewer's printer settings, applied to the printer before the print
// dialog opens. Hosts may set them by name or by their interface entry:
//   13 PrintToFile (0 no)           25 Copies
//   27 Collate (0 off)              29 ColorMode (1 monochrome, 2 colour)
//   31 Duplex (1 simplex, 2 long edge, 3 short edge)
//   33 PaperBin (7 automatic, 15 the form's source)
//   35 Orientation (1 portrait, 2 landscape)
// Paper size and orientation of the printed pages always come from the
// report's own page, so Orientation is kept but not applied.
class ViewerPrinter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int PrintToFile READ printToFile WRITE setPrintToFile)
    Q_PROPERTY(int Copies READ copies WRITE setCopies)
    Q_PROPERTY(int Collate READ collate WRITE setCollate)
    Q_PROPERTY(int ColorMode READ colorMode WRITE setColorMode)
    Q_PROPERTY(int Duplex READ duplex WRITE setDuplex)
    Q_PROPERTY(int PaperBin READ paperBin WRITE setPaperBin)
    Q_PROPERTY(int Orientation READ orientation WRITE setOrientation)

public:
    explicit ViewerPrinter(QObject *parent = nullptr) : QObject(parent) {}

    int printToFile() const { return m_printToFile; }
    void setPrintToFile(int v) { m_printToFile = v; }
    int copies() const { return m_copies; }
    void setCopies(int v) { m_copies = v; }
    int collate() const { return m_collate; }
    void setCollate(int v) { m_collate = v; }
    int colorMode() const { return m_colorMode; }
    void setColorMode(int v) { m_colorMode = v; }
    int duplex() const { return m_duplex; }
    void setDuplex(int v) { m_duplex = v; }
    int paperBin() const { return m_paperBin; }
    void setPaperBin(int v) { m_paperBin = v; }
    int orientation() const { return m_orientation; }
    void setOrientation(int v) { m_orientation = v; }

    // Sets a value by its interface entry; false for an entry that is not
    // one of the settings above.
    bool putEntry(int entry, const QVariant &value);
    // The value of an entry, invalid for an unknown entry.
    QVariant entry(int entry) const;

    // Applies the settings to a printer.
    void applyTo(QPrinter *printer) const;

private:
    int m_printToFile = 0;
    int m_copies = 1;
    int m_collate = 0;
    int m_colorMode = 2;
    int m_duplex = 1;
    int m_paperBin = 7;
    int m_orientation = 1;
};
