#pragma once

#include "adodataset.h"

#include <QStringList>

// A data set over an SQL text (SQL, one line per entry).
class TADOQuery : public AdoDataSet
{
    Q_OBJECT
    Q_PROPERTY(QStringList SQL READ sql WRITE setSql)

public:
    explicit TADOQuery(QObject *parent = nullptr) : AdoDataSet(parent) {}

    QStringList sql() const { return commandText().isEmpty() ? QStringList() : commandText().split(QLatin1Char('\n')); }
    void setSql(const QStringList &lines) { setCommandText(lines.join(QLatin1Char('\n'))); }
    QString sqlText() const { return commandText(); }
    void setSqlText(const QString &text) { setCommandText(text); }
};
