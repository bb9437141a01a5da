#pragma once

#include <QObject>
#include <QString>

// Lists the report names for the main program's Reports menu.
class QVListReps : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DispId:Reps", "1745027072")
    Q_PROPERTY(QString Reps READ Reps)

public:
    explicit QVListReps(QObject *parent = nullptr) : QObject(parent) {}

    // The sixteen names, each followed by one blank.
    QString Reps() const;
};
