#pragma once

#include "tdatasource.h"

// The control pack's data source: the data source under the pack's name.
class TwwDataSource : public TDataSource
{
    Q_OBJECT

public:
    explicit TwwDataSource(QObject *parent = nullptr) : TDataSource(parent) {}
};
