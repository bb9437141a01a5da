#pragma once

#include <QObject>
#include <QString>

// Stands in for the report library's list object in the main window's tests:
// Reps is the blank-separated list of report names given by the environment
// variable QUORVIA_FAKE_REPS (one name when unset).
class FakeListReps : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Reps READ reps)

public:
    QString reps() const
    {
        const QByteArray names = qgetenv("QUORVIA_FAKE_REPS");
        return names.isNull() ? QStringLiteral("Budget_Area_Report") : QString::fromUtf8(names);
    }
};
