#pragma once

#include <QMetaType>
#include <QString>

// An engine error as the report's Error event passes it. Handlers set
// cancelDisplay to stop the engine's own message.
struct ReportError
{
    int number = 0;
    QString description;
    int scode = 0;
    QString source;
    QString helpFile;
    int helpContext = 0;
    bool cancelDisplay = false;
};

Q_DECLARE_METATYPE(ReportError *)
