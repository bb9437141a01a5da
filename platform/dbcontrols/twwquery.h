#pragma once

#include "tadoquery.h"

// The control pack's query: the ADO query under the pack's name.
class TwwQuery : public TADOQuery
{
    Q_OBJECT

public:
    explicit TwwQuery(QObject *parent = nullptr) : TADOQuery(parent) {}
};
