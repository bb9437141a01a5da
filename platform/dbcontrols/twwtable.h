#pragma once

#include "tadotable.h"

// The control pack's table: the ADO table under the pack's name.
class TwwTable : public TADOTable
{
    Q_OBJECT

public:
    explicit TwwTable(QObject *parent = nullptr) : TADOTable(parent) {}
};
